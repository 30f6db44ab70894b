#pragma once

#include "engine/EngineView.h"
#include "engine/EnvelopeStep.h"

#include <algorithm>

namespace velmarin::test
{
/** The voice render written out literally, one output sample at a time, as the yardstick for the
    engine's faster render. It works on copies of the pools and takes the processor only for the
    envelope's rate, time scale and pedal. Valid for playable samples: every voice
    with data has a loop that fits its sample. */
struct ReferenceRender
{
    float attack = 0.0f, decay = 0.0f, sustain = 1.0f, release = 0.01f;
    float pitchBend = 0.5f;
    mutable long loopWraps = 0; ///< channel reads that jumped back by the loop

    /** Sums the pools into mix[0] and mix[1] for samples 0 .. n - 1, sample by sample. */
    void render (OstrelAudioProcessor& processor, Voice* melody, Voice* chord, int n, float* mix0, float* mix1) const
    {
        float* const mix[2] = { mix0, mix1 };
        for (int i = 0; i < n; ++i)
        {
            mix[0][i] = 0.0f;
            mix[1][i] = 0.0f;
            for (int k = 0; k < velmarin::limits::voicesPerPool; ++k)
            {
                if (melody[k].active)
                    renderVoice (processor, melody[k], mix[1][i], mix[0][i]);
                if (chord[k].active)
                    renderVoice (processor, chord[k], mix[1][i], mix[0][i]);
            }
        }
    }

private:
    void renderVoice (OstrelAudioProcessor& processor, Voice& voice, float& firstMix, float& secondMix) const
    {
        const EngineView view (processor);
        voice.age += 1;
        EnvelopeSteps::make (attack, decay, sustain, release, view.engineSampleRate(), view.envelopeTimeScale(),
                             view.sustainPedal())
            .advance (voice.level, voice.stage, voice.active, voice.fastRelease);
        renderChannel (voice, 0, firstMix);
        renderChannel (voice, 1, secondMix);
    }

    void renderChannel (Voice& voice, int c, float& mixSample) const
    {
        const std::int16_t* const data = voice.data[c];
        if (data == nullptr)
            return;

        const auto last = voice.end[c] - data;
        double p = voice.position[c];
        int j = static_cast<int> (p);
        int next;
        if (j > last)
        {
            p = p - voice.loopJump[c];
            j = static_cast<int> (p);
            voice.position[c] = p;
            next = j + 1;
            voice.gain = voice.gain * voice.loopGain;
            ++loopWraps;
        }
        else
        {
            next = j + 1;
            if (next > last)
                next -= static_cast<int> (voice.loopJump[c]);
        }

        const double s = data[j] + static_cast<double> (data[next] - data[j]) * (p - j);
        mixSample += static_cast<float> (s * voice.gain * voice.level);
        if (voice.gain < 0.001)
            voice.active = false;

        const float b = pitchBend < 0.5f ? pitchBend - 0.5f : 2.0f * (pitchBend - 0.5f);
        voice.position[c] = p + static_cast<double> (1.0f + b) * voice.pitchRatio * voice.rateRatio;
    }
};
} // namespace velmarin::test
