/*
 * Builds the envelope panel. It holds four vertical bar sliders in screen order A, D, S, R, paired
 * in the constructor with parameters that arrive in processor order. Each slider move is written
 * through writeParameter, the timer passes each parameter's value to showValue, and the reset
 * button writes each default. The shared columnWidth and columnX helpers place the sliders in
 * resized and the letters in paint, so each letter stays under its slider.
 */
#include "ui/panels/ComponentADSR.h"

#include "ui/EditorConstants.h"
#include "ui/ParameterBinding.h"

#include <array>
#include <utility>

ComponentADSR::ComponentADSR (juce::AudioParameterFloat* attack, juce::AudioParameterFloat* release,
                              juce::AudioParameterFloat* decay, juce::AudioParameterFloat* sustain, juce::String text)
    : attackParameter (attack), releaseParameter (release), decayParameter (decay), sustainParameter (sustain),
      title (std::move (text))
{
    for (auto* slider : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
        slider->setLookAndFeel (&lookAndFeel);
    resetButton.setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (resetButton);
    resetButton.setButtonText ("Reset to default");
    resetButton.onClick = [this] { resetToDefaults(); };
    resetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // This pairing is where processor order (attack, release, decay, sustain) becomes screen
    // order, moving release to the last column.
    const std::array<std::pair<juce::Slider*, juce::AudioParameterFloat*>, 4> pairs{ {
        { &attackSlider, attackParameter },
        { &decaySlider, decayParameter },
        { &sustainSlider, sustainParameter },
        { &releaseSlider, releaseParameter },
    } };
    for (auto [slider, parameter] : pairs)
    {
        slider->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        addAndMakeVisible (*slider);
        slider->setSliderStyle (juce::Slider::LinearBarVertical);
        slider->setRange (0.0, 1.0, 0.0);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
        // Init-captures copy the structured bindings, since a C++17 lambda cannot capture a
        // structured binding directly.
        slider->onValueChange = [slider = slider, parameter = parameter]
        { velmarin::ui::writeParameter (parameter, static_cast<float> (slider->getValue())); };
    }

    // The timer starts only after every slider is bound, so the first poll finds all four wired.
    startTimer (velmarin::ui::pollIntervalMs);
}

ComponentADSR::~ComponentADSR()
{
    for (auto* slider : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
        slider->setLookAndFeel (nullptr);
    resetButton.setLookAndFeel (nullptr);
}

int ComponentADSR::columnWidth() const
{
    // Truncated toward zero, also when the panel is narrower than the gaps.
    return (getWidth() - 30) / 4;
}

// At a width of 430, columnWidth is (430 - 30) / 4 = 100, so the columns start at 0, 110, 220 and
// 330, and the last ends exactly at 430.
int ComponentADSR::columnX (int column) const
{
    return column * (columnWidth() + 10);
}

void ComponentADSR::paint (juce::Graphics& g)
{
    // No background: the panel under it shows through.
    g.setColour (velmarin::ui::colours::text);
    g.setFont (16.0f);
    // The title takes the top 30 pixels and the letters the bottom 30. The sliders fill the band
    // between, as set in resized.
    g.drawText (title, 0, 0, getWidth(), 30, juce::Justification::centred, true);

    const char* const letters[] = { "A", "D", "S", "R" };
    for (int column = 0; column < 4; ++column)
        g.drawText (letters[column], columnX (column), getHeight() - 30, columnWidth(), 30,
                    juce::Justification::centred, true);
}

void ComponentADSR::resized()
{
    int column = 0;
    // The column counter advances once per slider, in the same order as the letters drawn in
    // paint.
    for (auto* slider : { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider })
        slider->setBounds (columnX (column++), 30, columnWidth(), getHeight() - 60);
    // The button has a fixed 50 by 20 size in the top-left corner, inside the title band.
    resetButton.setBounds (0, 0, 50, 20);
}

void ComponentADSR::timerCallback()
{
    using velmarin::ui::showValue;
    // A slider the player is holding or pointing at keeps the player's value.
    showValue (attackSlider, static_cast<double> (attackParameter->get()), true);
    showValue (decaySlider, static_cast<double> (decayParameter->get()), true);
    showValue (sustainSlider, static_cast<double> (sustainParameter->get()), true);
    showValue (releaseSlider, static_cast<double> (releaseParameter->get()), true);
}

// getDefaultValue gives the default on the 0 to 1 scale, and convertFrom0to1 maps it back to the
// parameter's own range. The call goes through the base class, where getDefaultValue is public.
void ComponentADSR::resetToDefaults()
{
    // Each parameter that already holds its default is left alone and tells nobody.
    for (auto* parameter : { attackParameter, releaseParameter, decayParameter, sustainParameter })
        if (parameter != nullptr)
            velmarin::ui::writeParameter (
                parameter, parameter->convertFrom0to1 (
                               static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue()));
}
