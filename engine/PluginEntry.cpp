#include "engine/OstrelAudioProcessor.h"

// JUCE's standalone wrapper creates the one processor through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstrelAudioProcessor();
}
