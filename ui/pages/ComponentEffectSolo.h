#pragma once

#include "engine/JuceIncludes.h"
#include "ui/looks/EffectLookAndFeel.h"

#include <array>

/** One effect strip: title plate, on/off switch, an optional second switch and up to four
    knobs, each bound to a parameter. Edits are written straight into the parameters; a 33 ms
    poll shows changes made elsewhere and turns the title plate red while the effect is on. */
class ComponentEffectSolo : public juce::Component, public juce::Timer
{
public:
    ComponentEffectSolo();
    ~ComponentEffectSolo() override;

    /** Binds the strip once, right after construction. A null parameter leaves its widget hidden
        and unbound. Knobs run from the top. */
    void Init (juce::AudioParameterBool* onOff, juce::AudioParameterBool* secondSwitch,
               juce::AudioParameterFloat* knob1, juce::AudioParameterFloat* knob2, juce::AudioParameterFloat* knob3,
               juce::AudioParameterFloat* knob4, const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** What follows the first blank of the parameter's name ("Tremolo Stereo" gives "Stereo"); empty
        when the name has no blank. */
    static juce::String caption (const juce::AudioProcessorParameter&);

private:
    juce::AudioParameterBool* onOffParameter = nullptr;
    juce::AudioParameterBool* switchParameter = nullptr;
    std::array<juce::AudioParameterFloat*, 4> knobParameters{};

    EffectLookAndFeel look;
    juce::ToggleButton onOffButton;
    juce::ToggleButton switchButton;
    std::array<juce::Slider, 4> knobs;
    juce::Label titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentEffectSolo)
};
