#pragma once

#include "engine/OstrelAudioProcessor.h"

// Placeholder until the side panel is built: an empty panel of the right class.
class ComponentTweak : public juce::Component
{
public:
    explicit ComponentTweak (OstrelAudioProcessor*) {}
};
