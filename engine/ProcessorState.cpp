// The saved state: the parameters' normalised values in JUCE's binary XML wrapper.
#include "engine/OstrelAudioProcessor.h"

#include "engine/XmlReading.h"

#include <cmath>

namespace
{
/** A stored value as juce::String::getDoubleValue reads it (text without a leading number reads
    as 0), except that NaN reads as 0 too, and that an exponent of more than six significant
    digits reads as 999999 with its sign: JUCE accumulates the exponent in an int, which such an
    exponent overflows. Either way the number is infinite or zero. */
double readStoredNumber (const juce::String& text)
{
    auto number = text;
    auto t = text.getCharPointer().findEndOfWhitespace();
    if (*t == '-' || *t == '+')
        ++t;
    for (bool point = false; t.isDigit() || (! point && *t == '.'); ++t)
        point = point || *t == '.';
    if (*t == 'e' || *t == 'E')
    {
        ++t;
        if (*t == '-' || *t == '+')
            ++t;
        while (*t == '0')
            ++t;
        auto end = t;
        while (end.isDigit())
            ++end;
        if (end.getAddress() - t.getAddress() > 6)
            number = juce::String (text.getCharPointer(), t) + "999999" + juce::String (end);
    }

    const auto value = number.getDoubleValue();
    // "nan" reads as NaN, which the parameter classes would keep and the engine would spread into
    // every effect's memory: it counts as a text without a number.
    return std::isnan (value) ? 0.0 : value;
}
} // namespace

void OstrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("Velmarin");
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            state.setAttribute (withId->getParameterID(), static_cast<double> (withId->getValue()));
    copyXmlToBinary (state, destData);
}

void OstrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Read as juce::AudioProcessor::getXmlFromBinary reads it: a short block, a wrong magic or a
    // length of 0 or less stops here; a length beyond the bytes present is cut to them.
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return;
    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return;

    // Text that does not parse (or that could exhaust the parser) gives no element: no change.
    const auto state = velmarin::xml::parse (juce::String::fromUTF8 (bytes + 8, std::min (sizeInBytes - 8, length)));
    if (state == nullptr)
        return;

    if (state->getTagName().equalsIgnoreCase ("Velmarin"))
    {
        for (auto* parameter : getParameters())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            if (withId == nullptr)
                continue;

            // A missing attribute re-sends the current value; text that is no number reads as 0.
            const auto& id = withId->getParameterID();
            const auto value = state->hasAttribute (id) ? readStoredNumber (state->getStringAttribute (id))
                                                        : static_cast<double> (withId->getValue());

            const auto newValue = static_cast<float> (value);
            parameter->setValue (newValue);
            parameter->sendValueChangedMessageToListeners (newValue);
        }
    }

    // The engine is reset whether or not the tag matched.
    restartEngine();
}
