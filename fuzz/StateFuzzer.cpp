// Any bytes as a saved state: loading never breaks the engine, what loads plays, and what is
// saved afterwards says what the parameters hold.
#include "FuzzSupport.h"

#include <climits>

namespace
{
velmarin::fuzz::Engine* engine = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    engine = new velmarin::fuzz::Engine (velmarin::fuzz::startEngine (256, 256));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    using namespace velmarin::fuzz;
    restoreDefaults (engine->processor);
    engine->processor.setStateInformation (data, static_cast<int> (std::min<size_t> (size, INT_MAX)));
    checkParameters (engine->processor);

    // A chord and a melody note through whatever the state switched on.
    juce::MidiBuffer midi;
    for (const int note : { 48, 52, 55, 72 })
        midi.addEvent (juce::MidiMessage::noteOn (note < 65 ? 2 : 1, note, static_cast<juce::uint8> (100)), 0);
    playAndCheck (engine->processor, engine->buffer, midi);
    playAndCheck (engine->processor, engine->buffer, midi);

    juce::MemoryBlock saved;
    engine->processor.getStateInformation (saved);
    const auto* bytes = static_cast<const char*> (saved.getData());
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, static_cast<int> (saved.getSize()) - 9));
    if (xml == nullptr || xml->getNumAttributes() != engine->processor.getParameters().size())
        fail ("saved state does not parse back", 0);
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (static_cast<float> (xml->getAttributeValue (i).getDoubleValue()) !=
            engine->processor.getParameters()[i]->getValue())
            fail ("saved value differs from the parameter", i);
    return 0;
}
