#pragma once

#include "engine/Voice.h"

#include <cstdint>

/** The per-sample amounts of the linear envelope for one set of envelope parameters, worked out
    once per block so that the voice kernel's runs and its sample-by-sample path share the same
    arithmetic. Every amount is a single-precision value that is added to or subtracted from the
    double level. */
struct EnvelopeSteps
{
    float attackTime = 0.0f; ///< exactly 0: the attack jumps to 1
    float decayTime = 0.0f;  ///< exactly 0: the decay jumps to the sustain level
    float sustainLevel = 0.0f;
    float attackStep = 0.0f;
    float decayStep = 0.0f;
    float releaseStep = 0.0f;
    float fastReleaseStep = 0.0f;
    bool pedalDown = false;

    /** attack, decay and release are fractions of timeScale seconds; sustain is a level. */
    static EnvelopeSteps make (float attack, float decay, float sustain, float release, std::int32_t sampleRate,
                               float timeScale, bool pedalDown) noexcept
    {
        constexpr float fastReleaseTime = 0.01f;
        const float increment = 1.0f / static_cast<float> (sampleRate);

        EnvelopeSteps steps;
        steps.attackTime = attack;
        steps.decayTime = decay;
        steps.sustainLevel = sustain;
        steps.attackStep = attack == 0.0f ? 0.0f : increment / (attack * timeScale);
        steps.decayStep = decay == 0.0f ? 0.0f : increment / (decay * timeScale);
        steps.releaseStep = increment / (release == 0.0f ? fastReleaseTime : release * timeScale);
        steps.fastReleaseStep = increment / fastReleaseTime;
        steps.pedalDown = pedalDown;
        return steps;
    }

    /** One step of a voice's envelope; age is the caller's. Sets active false when a release
        reaches 0. */
    void advance (double& level, EnvelopeStage& stage, bool& active, bool fastRelease) const noexcept
    {
        using Stage = EnvelopeStage;
        switch (stage)
        {
            case Stage::attack:
                if (attackTime == 0.0f)
                {
                    level = 1.0;
                    stage = Stage::decay;
                }
                else
                {
                    level += attackStep;
                    if (level >= 1.0)
                    {
                        level = 1.0;
                        stage = Stage::decay;
                    }
                }
                break;

            case Stage::decay:
                if (decayTime == 0.0f)
                {
                    level = sustainLevel;
                    stage = Stage::sustain;
                }
                else
                {
                    level -= decayStep;
                    if (sustainLevel >= level)
                    {
                        level = sustainLevel;
                        stage = Stage::sustain;
                    }
                }
                break;

            case Stage::sustain:
                level = sustainLevel;
                break;

            case Stage::release:
                // The pedal holds a released note where it stands, unless it is falling fast.
                if (fastRelease)
                    level -= fastReleaseStep;
                else if (! pedalDown)
                    level -= releaseStep;
                if (level <= 0.0)
                {
                    level = 0.0;
                    active = false;
                }
                break;

            default:
                break;
        }
    }
};
