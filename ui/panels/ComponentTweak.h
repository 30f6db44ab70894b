#pragma once

#include "engine/OstrelAudioProcessor.h"
#include "ui/panels/ComponentADSR.h"
#include "ui/panels/ComponentPlusMoins.h"

/** The side panel: the "Split" and "Split learn" switches, the six steppers (split note and
    channels, then the three transpositions) and the envelope panel at its foot. Edits go to the
    parameters and to the engine's split-learn flag; a 33 ms timer shows what changed elsewhere
    (controllers, the engine's split learning, a loaded state). Message thread. */
class ComponentTweak : public juce::Component, public juce::Timer
{
public:
    /** The processor must outlive the panel. */
    explicit ComponentTweak (OstrelAudioProcessor*);

    void paint (juce::Graphics&) override {}
    void resized() override;
    void timerCallback() override;

private:
    OstrelAudioProcessor* processor;
    juce::Label lowerCaption;
    juce::Label upperCaption;
    ComponentADSR envelope;
    ComponentPlusMoins highChannelStepper;
    ComponentPlusMoins lowChannelStepper;
    ComponentPlusMoins splitNoteStepper;
    juce::ToggleButton splitLearnSwitch;
    juce::ToggleButton splitSwitch;
    ComponentPlusMoins transposeStepper;
    ComponentPlusMoins octaveLowStepper;
    ComponentPlusMoins octaveHighStepper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentTweak)
};
