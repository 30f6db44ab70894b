/*
 * Shows one effect's controls: a title plate, an on/off switch, a second switch and four rotary
 * knobs, each bound to a parameter handed to Init. Init stores the parameters, shows only the
 * controls whose parameter is non-null, makes each control write its parameter on change, and
 * starts the timer. From then on timerCallback polls those parameters and shows their values, so
 * changes made elsewhere reach the controls, and the title plate turns red while the effect is on.
 * The destructor takes the shared look off every control that uses it.
 */
#include "ui/pages/ComponentEffectSolo.h"

#include "ui/EditorConstants.h"
#include "ui/ParameterBinding.h"
#include "ui/Resources.h"

namespace
{
const juce::Colour plateOff{ 0xff271813 };
const juce::Colour plateOn{ 0xffeb1e1e };
} // namespace

ComponentEffectSolo::ComponentEffectSolo()
{
    namespace res = velmarin::resources;
    // The look's typeface and switch pictures are set here, before any control draws with it.
    look.typeface = res::typeface (res::Font::robotoBold);
    look.switchOnPicture = res::drawable (res::Picture::switchOn);
    look.switchOffPicture = res::drawable (res::Picture::switchOff);

    for (auto& knob : knobs)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setLookAndFeel (&look);
    }
    onOffButton.setLookAndFeel (&look);
    switchButton.setLookAndFeel (&look);

    // The title shows from the start; the other controls show only once Init finds their
    // parameters.
    addAndMakeVisible (titleLabel);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    titleLabel.setFont (juce::Font (18.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
}

ComponentEffectSolo::~ComponentEffectSolo()
{
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
    onOffButton.setLookAndFeel (nullptr);
    switchButton.setLookAndFeel (nullptr);
    titleLabel.setLookAndFeel (nullptr);
}

juce::String ComponentEffectSolo::caption (const juce::AudioProcessorParameter& parameter)
{
    // The name is cut to 50 characters and its first word dropped: "Delay Time" is captioned
    // "Time".
    return parameter.getName (50).fromFirstOccurrenceOf (" ", false, false);
}

void ComponentEffectSolo::Init (juce::AudioParameterBool* onOff, juce::AudioParameterBool* secondSwitch,
                                juce::AudioParameterFloat* knob1, juce::AudioParameterFloat* knob2,
                                juce::AudioParameterFloat* knob3, juce::AudioParameterFloat* knob4,
                                const juce::String& title)
{
    onOffParameter = onOff;
    switchParameter = secondSwitch;
    // Knob k is bound to knobParameters[k]; a null entry leaves that knob hidden.
    knobParameters = { knob1, knob2, knob3, knob4 };

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setColour (juce::Label::backgroundColourId, plateOff);
    titleLabel.setLookAndFeel (&look);

    if (onOffParameter != nullptr)
    {
        addAndMakeVisible (onOffButton);
        onOffButton.onClick = [this] { velmarin::ui::writeParameter (onOffParameter, onOffButton.getToggleState()); };
        onOffButton.setButtonText ("On/Off");
    }

    if (switchParameter != nullptr)
    {
        addAndMakeVisible (switchButton);
        switchButton.onClick = [this]
        { velmarin::ui::writeParameter (switchParameter, switchButton.getToggleState()); };
        switchButton.setButtonText (caption (*switchParameter));
    }

    for (size_t k = 0; k < knobs.size(); ++k)
    {
        auto* parameter = knobParameters[k];
        if (parameter == nullptr)
            continue;
        auto& knob = knobs[k];
        const auto& range = parameter->getNormalisableRange();
        knob.setRange ((double)range.start, (double)range.end, (double)range.interval);
        addAndMakeVisible (knob);
        // The knob is captured by reference, which holds because it lives in this component's own
        // array.
        knob.onValueChange = [&knob, parameter] { velmarin::ui::writeParameter (parameter, (float)knob.getValue()); };
        knob.setName (caption (*parameter));
    }

    startTimer (velmarin::ui::pollIntervalMs);
}

void ComponentEffectSolo::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0x33000000));
    // Three strokes centred on the edge, each narrower and darker than the last, make the border
    // darkest at its outer line.
    g.drawRoundedRectangle (bounds, 4.0f, 6.0f);
    g.setColour (juce::Colour (0x66000000));
    g.drawRoundedRectangle (bounds, 4.0f, 4.0f);
    g.setColour (juce::Colour (0xcc000000));
    g.drawRoundedRectangle (bounds, 4.0f, 2.0f);
}

void ComponentEffectSolo::resized()
{
    const int w = getWidth();
    // The four knobs share the height below the 200-pixel header: at a height of 600, q is 100 and
    // the knobs start at 200, 300, 400 and 500.
    const int q = (getHeight() - 200) / 4;
    titleLabel.setBounds (0, 0, w, 40);
    onOffButton.setBounds (0, 40, w, 65);
    switchButton.setBounds (0, 105, w, 65);
    for (int k = 0; k < 4; ++k)
        knobs[(size_t)k].setBounds (0, 200 + k * q, w, q);
}

void ComponentEffectSolo::timerCallback()
{
    if (onOffParameter != nullptr)
    {
        const bool on = onOffParameter->get();
        velmarin::ui::showState (onOffButton, on);
        // setColour repaints only when the colour changes.
        titleLabel.setColour (juce::Label::backgroundColourId, on ? plateOn : plateOff);
    }

    if (switchParameter != nullptr)
        velmarin::ui::showState (switchButton, switchParameter->get());

    // Knobs left without a parameter are skipped.
    for (size_t k = 0; k < knobs.size(); ++k)
        if (auto* parameter = knobParameters[k])
            velmarin::ui::showValue (knobs[k], (double)parameter->get());
}
