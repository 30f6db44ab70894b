// Any bytes as MIDI into block processing: a byte stream read as a device sends it (running
// status, system exclusive), truncated and raw events as a careless host might pass them, blocks
// of any size, the message thread's keyboard, panic and split-learn requests in between, and
// blocks that meet the engine claimed by the message thread and keep their MIDI for the next.
#include "EngineTestAccess.h"
#include "FuzzSupport.h"

namespace
{
velmarin::fuzz::Engine* engine = nullptr;

constexpr int blockSizes[] = { 0, 1, 7, 64, 128, 256, 512, 1024, 8192, 8193, 12000 };

/** Reads the input front to back; past the end it gives zeros. */
struct Reader
{
    const juce::uint8* data;
    size_t size, position = 0;

    bool atEnd() const { return position >= size; }
    int next() { return position < size ? data[position++] : 0; }
};

/** One message of a device byte stream: data bytes before any status byte are skipped, running
    status repeats the last channel status, system exclusive runs to F7 or the end. */
void addStreamMessage (Reader& in, juce::MidiBuffer& midi, int position, int& runningStatus)
{
    juce::uint8 message[64];
    int status = in.next();
    int length = 0;
    if (status < 0x80)
    {
        if (runningStatus == 0)
            return;
        message[length++] = static_cast<juce::uint8> (runningStatus);
        message[length++] = static_cast<juce::uint8> (status);
        status = runningStatus;
    }
    else
    {
        message[length++] = static_cast<juce::uint8> (status);
        if (status < 0xf0)
            runningStatus = status;
    }

    if (status == 0xf0)
    {
        while (length < 63 && ! in.atEnd())
        {
            const int byte = in.next();
            message[length++] = static_cast<juce::uint8> (byte);
            if (byte == 0xf7)
                break;
        }
    }
    else
    {
        const int wanted =
            status == 0xf7 ? 1 : juce::MidiMessage::getMessageLengthFromFirstByte (static_cast<juce::uint8> (status));
        while (length < wanted)
            message[length++] = static_cast<juce::uint8> (in.next() & 0x7f);
    }
    midi.addEvent (message, length, position);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    engine = new velmarin::fuzz::Engine (velmarin::fuzz::startEngine (512, 12000));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    using namespace velmarin::fuzz;
    restoreDefaults (engine->processor);
    Reader in{ data, size };

    // First byte: which effects are on, and the sample rate.
    const int setup = in.next();
    static const char* const switches[] = { "EQ_eqon", "CHORUS_choruson", "REVERB_reverbon", "TREM_tremon",
                                            "TREM_stereo" };
    for (int bit = 0; bit < 5; ++bit)
        velmarin::test::setParameter (engine->processor, switches[bit], (setup >> bit & 1) != 0 ? 1.0f : 0.0f);
    static constexpr double rates[] = { 48000.0, 44100.0, 96000.0, 22050.0 };
    engine->processor.setRateAndBufferSizeDetails (rates[(setup >> 5) & 3], 512);

    juce::MidiBuffer midi;
    int runningStatus = 0;
    for (int block = 0; block < 64 && ! in.atEnd(); ++block)
    {
        const int header = in.next();
        const int n = blockSizes[static_cast<size_t> (header & 0x0f) % std::size (blockSizes)];

        // What the message thread may do between two blocks.
        if ((header & 0x10) != 0)
            engine->processor.requestPanic();
        if ((header & 0x20) != 0)
            engine->processor.splitLearn = ! engine->processor.splitLearn;
        if ((header & 0x40) != 0)
            engine->processor.keyboardState.noteOn (1, in.next() & 0x7f, static_cast<float> (in.next()) / 255.0f);
        if ((header & 0x80) != 0)
            engine->processor.keyboardState.allNotesOff (1);

        // The top of the event count's byte: the message thread holds the engine for this block.
        const int eventsByte = in.next();
        const bool claimed = eventsByte >= 0xf0;
        const int events = eventsByte % 24;
        for (int e = 0; e < events && ! in.atEnd(); ++e)
        {
            const int position = n > 0 ? in.next() * n / 256 : 0;
            const int kind = in.next();
            if (kind < 0xe0)
            {
                addStreamMessage (in, midi, position, runningStatus);
            }
            else
            {
                // A raw event of 1 to 4 bytes, whatever its status byte implies.
                const juce::uint8 raw[4] = { static_cast<juce::uint8> (in.next()), static_cast<juce::uint8> (in.next()),
                                             static_cast<juce::uint8> (in.next()),
                                             static_cast<juce::uint8> (in.next()) };
                midi.addEvent (raw, 1 + (kind & 3), position);
            }
        }

        juce::AudioBuffer<float> buffer (engine->buffer.getArrayOfWritePointers(), 2, n);
        if (claimed)
        {
            const EngineHandOver::ScopedClaim claim (velmarin::test::EngineTestAccess::handOver (engine->processor));
            playAndCheck (engine->processor, buffer, midi);
        }
        else
        {
            playAndCheck (engine->processor, buffer, midi);
        }
        if (! midi.isEmpty())
            fail ("the block's MIDI was not emptied", block);
    }
    checkParameters (engine->processor);
    return 0;
}
