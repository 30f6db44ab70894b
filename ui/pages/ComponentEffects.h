#pragma once

#include "engine/OstrelAudioProcessor.h"

// Placeholder until the "Effect" page is built: an empty page of the right class.
class ComponentEffects : public juce::Component
{
public:
    explicit ComponentEffects (OstrelAudioProcessor&) {}
};
