// Voice pools and the envelope.
#include "engine/OstrelAudioProcessor.h"

void OstrelAudioProcessor::handleNote (int, int, int) noexcept {}

void OstrelAudioProcessor::advanceEnvelope (Voice&, float, float, float, float) noexcept {}

// All Notes Off (controller 123) lands here: every voice in both pools, sounding or idle, is set
// to stage 3, with its level and active flag left as they are.
void OstrelAudioProcessor::releaseAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
            pool[k].stage = 3;
}

// All Sound Off (controller 120) sets the same stage as releaseAllVoices and also raises
// fastRelease on each voice.
void OstrelAudioProcessor::fastReleaseAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            pool[k].stage = 3;
            pool[k].fastRelease = true;
        }
}

// A program change lands here: each voice stops at once, deactivated with its level zeroed,
// without going through stage 3.
void OstrelAudioProcessor::clearAllVoices() noexcept
{
    for (auto* pool : { melodyVoices, chordVoices })
        for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
        {
            pool[k].active = false;
            pool[k].level = 0.0;
        }
}
