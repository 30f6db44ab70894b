#pragma once

#include "engine/EnvelopeStep.h"
#include "engine/Voice.h"

/** The voice-reading kernel (VoiceKernel.cpp): reads a voice's sample with linear interpolation
    under its envelope, over runs where every read lies inside the sample (one sample at a time,
    or four at a time with AVX2), and one sample at a time near loop wraps and sample ends. Both
    paths give the same samples to the bit. Audio thread; no allocation. */
namespace velmarin
{
/** Sums one active voice into the mix buffers for samples 0 .. n - 1 (its first channel into
    firstMix, its second into secondMix), stopping after the sample in which it is freed. The
    voice's position, envelope, gain and age move on by the samples rendered. */
void renderVoice (Voice& voice, int n, const EnvelopeSteps& envelope, float bendFactor, float* firstMix,
                  float* secondMix) noexcept;

/** Whether the kernel can read four samples at a time (x86-64 processors with AVX2). */
bool wideVoiceReadsAvailable() noexcept;

/** Chooses four-at-a-time reads (where available; the default) or one-at-a-time reads for every
    processor. Both give the same samples to the bit; the choice exists for tests and
    measurements. Any thread. */
void setWideVoiceReads (bool enabled) noexcept;
} // namespace velmarin
