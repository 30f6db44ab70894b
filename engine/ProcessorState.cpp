// The saved state: the parameters' normalised values in JUCE's binary XML wrapper.
#include "engine/OstrelAudioProcessor.h"

#include <cmath>

void OstrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("Velmarin");
    for (auto* parameter : getParameters ())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            state.setAttribute (withId->getParameterID (), static_cast<double> (withId->getValue ()));
    copyXmlToBinary (state, destData);
}

void OstrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    // Stops on a short block, a wrong magic or a length of 0 or less; a length beyond the bytes
    // present is cut to them. Text that does not parse gives no element: nothing changes.
    const auto state = getXmlFromBinary (data, sizeInBytes);
    if (state == nullptr)
        return;

    if (state->getTagName ().equalsIgnoreCase ("Velmarin"))
    {
        for (auto* parameter : getParameters ())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            if (withId == nullptr)
                continue;

            // A missing attribute re-sends the current value; text that is no number reads as 0.
            auto value = state->getDoubleAttribute (withId->getParameterID (), withId->getValue ());
            // "nan" parses as NaN, which the parameter classes would keep and the engine would
            // spread into every effect's memory: it counts as a text without a number.
            if (std::isnan (value))
                value = 0.0;

            const auto newValue = static_cast<float> (value);
            parameter->setValue (newValue);
            parameter->sendValueChangedMessageToListeners (newValue);
        }
    }

    // The engine is reset whether or not the tag matched. The audio thread may be playing: the
    // claim makes it output silence until the banks are decoded again.
    {
        const EngineHandOver::ScopedClaim claim (handOver);
        resetEngine ();
        clearAllVoices ();
        decodeSampleBanks ();
        resetEngine ();
    }
    keyboardBridge.applyToKeyboardState ();
}
