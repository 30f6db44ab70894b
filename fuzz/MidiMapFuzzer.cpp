// Any bytes as the MIDIMAP file: reading never breaks, look-ups agree with the entries, and every
// controller through the loaded map leaves the parameters in range and the output finite.
#include "EngineTestAccess.h"
#include "FuzzSupport.h"

namespace
{
velmarin::fuzz::Engine* engine = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    engine = new velmarin::fuzz::Engine (velmarin::fuzz::startEngine (128, 128));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    using namespace velmarin::fuzz;
    const auto file = MidiMap::getDefaultFile();
    if (! file.replaceWithData (data, size))
        fail ("cannot write the map file", 0);

    MidiMap map;
    map.loadFromFile (file);
    for (int cc = -1; cc <= 128; ++cc)
    {
        int expected = -1;
        for (const auto* entry : map.entries)
            if (entry->cc == cc)
            {
                expected = entry->index;
                break;
            }
        if (map.findParameterIndex (cc) != expected)
            fail ("look-up disagrees with the entries", cc);
    }

    restoreDefaults (engine->processor);
    auto& processorMap = velmarin::test::EngineTestAccess::midiMap (engine->processor);
    processorMap.entries.clear();
    processorMap.loadFromFile (file);
    juce::MidiBuffer midi;
    for (int cc = 0; cc < 128; ++cc)
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + cc % 16, cc, (cc * 37) % 128), cc);
    playAndCheck (engine->processor, engine->buffer, midi);
    checkParameters (engine->processor);
    return 0;
}
