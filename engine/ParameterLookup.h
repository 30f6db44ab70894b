#pragma once

#include "engine/JuceIncludes.h"

namespace velmarin
{
/** The processor's parameter with this ID, or null. Message thread (a linear search by name:
    never on the audio thread). */
inline juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, juce::StringRef id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}
} // namespace velmarin
