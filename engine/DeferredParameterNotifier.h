#pragma once

#include "engine/JuceIncludes.h"

#include <array>
#include <atomic>

/** Parameter writes made on the audio thread (controller map, modulation wheel, split learning),
    with their listeners told later on another thread. setValueNotifyingHost would call the
    listeners at once, under JUCE's listener locks, on the audio thread.

    The value itself is stored at once, so the engine and anyone polling see it immediately.
    Changes are marked per parameter, so no burst of controllers can overflow anything: the
    listeners hear each changed parameter once, with its value at the time of delivery. */
class DeferredParameterNotifier
{
public:
    static constexpr int maxParameters = 64;

    /** Audio thread: sets the normalised value now; the listeners hear of it at deliver(). */
    void setValue (juce::AudioProcessorParameter& parameter, float normalisedValue) noexcept
    {
        parameter.setValue (normalisedValue);
        const int index = parameter.getParameterIndex();
        if (juce::isPositiveAndBelow (index, maxParameters))
            changed[static_cast<size_t> (index)].store (true, std::memory_order_release);
    }

    /** Any thread but the audio thread: tells the listeners of every parameter changed since
        the last delivery, in index order. */
    void deliver (const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        const int count = juce::jmin (parameters.size(), maxParameters);
        for (int index = 0; index < count; ++index)
            if (changed[static_cast<size_t> (index)].exchange (false, std::memory_order_acq_rel))
                parameters.getUnchecked (index)->sendValueChangedMessageToListeners (
                    parameters.getUnchecked (index)->getValue());
    }

private:
    std::array<std::atomic<bool>, maxParameters> changed{};
};
