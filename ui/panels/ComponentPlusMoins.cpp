#include "ui/panels/ComponentPlusMoins.h"

#include "ui/EditorConstants.h"
#include "ui/ParameterBinding.h"

#include <cstdlib>

ComponentPlusMoins::ComponentPlusMoins (juce::AudioParameterInt* p) : parameter (p)
{
    plusButton.setLookAndFeel (&lookAndFeel);
    minusButton.setLookAndFeel (&lookAndFeel);

    plusButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    minusButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    valueLabel.setMouseCursor (juce::MouseCursor::IBeamCursor);

    addAndMakeVisible (valueLabel);

    captionLabel.setText (parameter->getName (50), juce::dontSendNotification);
    addAndMakeVisible (captionLabel);

    valueLabel.onTextChange = [this] { write (typedValue (valueLabel.getText(), start(), end())); };
    // One click starts typing; clicking elsewhere keeps what was typed.
    valueLabel.setEditable (true, false, false);

    addAndMakeVisible (plusButton);
    plusButton.setButtonText ("+");
    valueLabel.setJustificationType (juce::Justification::centred);
    plusButton.onClick = [this] { write (juce::jmin (value() + 1, end())); };

    addAndMakeVisible (minusButton);
    minusButton.setButtonText ("-");
    minusButton.onClick = [this] { write (juce::jmax (value() - 1, start())); };

    startTimer (velmarin::ui::pollIntervalMs);
}

ComponentPlusMoins::~ComponentPlusMoins()
{
    plusButton.setLookAndFeel (nullptr);
    minusButton.setLookAndFeel (nullptr);
}

void ComponentPlusMoins::resized()
{
    // Single-precision shares, truncated: the value share is the float 1 - 0.6, a hair under 0.4,
    // which leaves one pixel between the value and "+".
    constexpr float captionShare = 0.6f;
    constexpr float valueShare = 1.0f - captionShare;
    const int w = getWidth();
    const int h = getHeight();
    const float fw = static_cast<float> (w);
    const float fh = static_cast<float> (h);

    const int captionWidth = static_cast<int> (captionShare * fw);
    captionLabel.setBounds (0, 0, captionWidth, h);
    minusButton.setBounds (captionWidth, 0, h, h);
    valueLabel.setBounds (static_cast<int> (captionShare * fw + fh), 0, static_cast<int> (valueShare * fw - 2.0f * fh),
                          h);
    plusButton.setBounds (w - h, 0, h, h);
}

void ComponentPlusMoins::timerCallback()
{
    // Never pull the text from under the player's fingers; the value shows once the edit ends.
    if (! valueLabel.isBeingEdited())
        valueLabel.setText (juce::String (value()), juce::dontSendNotification);
}

int ComponentPlusMoins::typedValue (const juce::String& text, int start, int end)
{
    // strtol reads what atoi reads, but saturates instead of overflowing on very long numbers.
    const long n = std::strtol (text.toRawUTF8(), nullptr, 10);
    if (n < start)
        return start;
    if (n > end)
        return end;
    return static_cast<int> (n);
}

int ComponentPlusMoins::value() const
{
    return parameter->get();
}
int ComponentPlusMoins::start() const
{
    return parameter->getRange().getStart();
}
int ComponentPlusMoins::end() const
{
    return parameter->getRange().getEnd();
}

void ComponentPlusMoins::write (int newValue)
{
    velmarin::ui::writeParameter (parameter, newValue);
}
