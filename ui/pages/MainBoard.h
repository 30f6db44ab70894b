#pragma once

#include "engine/OstrelAudioProcessor.h"

// Placeholder until the "Organ" page is built: an empty page of the right class.
class MainBoard : public juce::Component
{
public:
    explicit MainBoard (OstrelAudioProcessor*) {}
};
