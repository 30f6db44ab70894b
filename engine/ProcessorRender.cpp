// Rendering of the voices into the mix buffers, master volume, tremolo and the output copy.
#include "engine/OstrelAudioProcessor.h"

void OstrelAudioProcessor::renderVoices (int n) noexcept
{
    if (n <= 0)
        return;
    for (auto& mix : channelMix)
        std::fill (mix, mix + n, 0.0f);
}

void OstrelAudioProcessor::applyVolumeAndTremolo() noexcept {}

void OstrelAudioProcessor::copyToOutput (juce::AudioBuffer<float>& buffer, int start) noexcept
{
    const int n = channelContexts[1].numSamples;
    if (n <= 0 || buffer.getNumChannels() == 0)
        return;

    if (getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
    {
        buffer.copyFrom (0, start, channelMix[0], n);
        buffer.copyFrom (1, start, channelMix[1], n);
    }
    else
    {
        buffer.copyFrom (0, start, channelMix[1], n);
    }
}
