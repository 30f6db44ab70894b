#pragma once

#include "ui/looks/ADSRLandF.h"

/** The envelope panel: a title, four bar sliders "A", "D", "S", "R" on the shared envelope
    parameters, and a button that puts all four back to their defaults. Sliders write their
    parameter; a 33 ms timer shows changes from elsewhere. Message thread. */
class ComponentADSR : public juce::Component, private juce::Timer
{
public:
    /** The parameters in the order the processor holds them; they must outlive the panel. */
    ComponentADSR (juce::AudioParameterFloat* attack, juce::AudioParameterFloat* release,
                   juce::AudioParameterFloat* decay, juce::AudioParameterFloat* sustain, juce::String title);
    ~ComponentADSR() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void resetToDefaults();

    /** Width of each of the four columns; three 10-pixel gaps between them. */
    int columnWidth() const;
    int columnX (int column) const;

    // Held in the processor's order; the sliders below are in screen order.
    juce::AudioParameterFloat* attackParameter;
    juce::AudioParameterFloat* releaseParameter;
    juce::AudioParameterFloat* decayParameter;
    juce::AudioParameterFloat* sustainParameter;
    // Declared before the controls it draws, so it outlives them whatever the destructor does.
    ADSRLandF lookAndFeel;
    juce::Slider attackSlider;
    juce::Slider decaySlider;
    juce::Slider sustainSlider;
    juce::Slider releaseSlider;
    juce::TextButton resetButton;
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentADSR)
};
