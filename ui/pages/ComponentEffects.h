#pragma once

#include "engine/OstrelAudioProcessor.h"
#include "ui/pages/ComponentEffectSolo.h"

#include <memory>

/** The "Effect" page: its background picture and the four effect strips side by side, "EQ",
    "Tremolo", "Reverb" and "Chorus". The strips poll their own parameters; the page has no
    timer. */
class ComponentEffects : public juce::Component
{
public:
    /** The processor must outlive the page. */
    explicit ComponentEffects (OstrelAudioProcessor&);
    ~ComponentEffects() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<juce::Drawable> background;
    ComponentEffectSolo eqStrip;
    ComponentEffectSolo tremoloStrip;
    ComponentEffectSolo reverbStrip;
    ComponentEffectSolo chorusStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentEffects)
};
