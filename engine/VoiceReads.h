#pragma once

namespace velmarin
{
/** Whether the voice render can read four samples at a time (x86-64 processors with AVX2). */
bool wideVoiceReadsAvailable() noexcept;

/** Chooses four-at-a-time reads (where available; the default) or one-at-a-time reads for every
    processor. Both give the same samples to the bit; the choice exists for tests and
    measurements. Any thread. */
void setWideVoiceReads (bool enabled) noexcept;
} // namespace velmarin
