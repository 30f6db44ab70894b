#include "engine/KeyboardBridge.h"

namespace
{
// Set while this thread plays device notes into a keyboard state: the state calls its listeners
// for them too, and they must not come back into the blocks as keyboard notes.
thread_local bool playingDeviceNotes = false;

bool followedByKeyboardState (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 3)
        return false;
    const int status = data[0] & 0xf0;
    return status == 0x80 || status == 0x90 || (status == 0xb0 && data[1] == 123);
}
} // namespace

KeyboardBridge::KeyboardBridge (juce::MidiKeyboardState& state) : keyboardState (state)
{
    forwardedNotes.ensureSize (static_cast<size_t> (fifoCapacity) * 16);
    keyboardState.addListener (this);
}

KeyboardBridge::~KeyboardBridge()
{
    keyboardState.removeListener (this);
}

//==============================================================================
void KeyboardBridge::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    pushKeyboardNote (juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, velocity));
}

void KeyboardBridge::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    // The keyboard state records its own note-offs without a velocity.
    pushKeyboardNote (juce::MidiMessage::noteOff (midiChannel, midiNoteNumber));
}

void KeyboardBridge::pushKeyboardNote (const juce::MidiMessage& message)
{
    if (playingDeviceNotes)
        return;

    // Called under the keyboard state's lock, so its callers take turns as the fifo's producer.
    KeyboardNote note{ static_cast<int> (juce::Time::getMillisecondCounter()), {} };
    std::copy (message.getRawData(), message.getRawData() + 3, note.bytes);
    keyboardNotes.push (note);
}

//==============================================================================
void KeyboardBridge::recordDeviceMessage (const juce::uint8* data, int numBytes) noexcept
{
    if (followedByKeyboardState (data, numBytes))
        deviceNotes.push ({ resetCount.load (std::memory_order_relaxed), { data[0], data[1], data[2] } });
}

void KeyboardBridge::mergeIntoBlock (juce::MidiBuffer& midi, int numSamples) noexcept
{
    for (const auto metadata : midi)
        recordDeviceMessage (metadata.data, metadata.numBytes);

    // As the keyboard state does it: events more than 500 ms older than the newest are dropped,
    // the rest are spread over the block by their times and added after the device events.
    auto& pending = drainedKeyboardNotes;
    int count = 0;
    keyboardNotes.popAll ([&] (const KeyboardNote& note) { pending[static_cast<size_t> (count++)] = note; });
    if (count == 0)
        return;

    const int newest = pending[static_cast<size_t> (count - 1)].time;
    int first = 0;
    while (pending[static_cast<size_t> (first)].time >= 0 && pending[static_cast<size_t> (first)].time < newest - 500)
        ++first;

    const int firstTime = pending[static_cast<size_t> (first)].time;
    const double scale = numSamples / static_cast<double> (newest + 1 - firstTime);
    for (int i = first; i < count; ++i)
    {
        const auto& note = pending[static_cast<size_t> (i)];
        const int position = juce::jlimit (0, numSamples - 1, juce::roundToInt ((note.time - firstTime) * scale));
        midi.addEvent (note.bytes, 3, position);
    }
}

void KeyboardBridge::reset() noexcept
{
    keyboardNotes.discardAll();
    resetCount.fetch_add (1, std::memory_order_release);
}

//==============================================================================
void KeyboardBridge::applyToKeyboardState()
{
    const std::lock_guard<std::mutex> lock (applyLock);

    deviceNotes.popAll (
        [this] (const DeviceNote& note)
        {
            const auto ahead = static_cast<std::int32_t> (note.generation - appliedResets);
            if (ahead < 0)
                return; // recorded before a reset that is already applied
            if (ahead > 0)
            {
                playForwardedNotes();
                keyboardState.reset();
                appliedResets = note.generation;
            }
            forwardedNotes.addEvent (note.bytes, 3, 0);
        });
    playForwardedNotes();

    const auto resets = resetCount.load (std::memory_order_acquire);
    if (resets != appliedResets)
    {
        keyboardState.reset();
        appliedResets = resets;
    }
}

void KeyboardBridge::playForwardedNotes()
{
    if (forwardedNotes.isEmpty())
        return;

    // Updates the held notes and tells the state's listeners (the on-screen keyboard). No events
    // are injected: the keyboard's own pending list is carried by this bridge instead.
    playingDeviceNotes = true;
    keyboardState.processNextMidiBuffer (forwardedNotes, 0, 1, false);
    playingDeviceNotes = false;
    forwardedNotes.clear();
}
