#pragma once

#include "engine/JuceIncludes.h"

namespace velmarin::dsp
{
/** 2π rounded to single precision and widened: the tremolo's phase factor. */
inline constexpr double twoPiSingle = static_cast<double> (juce::MathConstants<float>::twoPi);
static_assert (twoPiSingle == 6.2831854820251465);

/** 2π written to eleven digits: the chorus's phase factor. It differs from both 2π and
    twoPiSingle in the last bits; the chorus's output rests on it, so it stays as it is. */
inline constexpr double twoPiElevenDigits = 6.28318530718;
} // namespace velmarin::dsp
