// The MIDI pass and the chord engine.
#include "engine/OstrelAudioProcessor.h"

void OstrelAudioProcessor::handleMidi (const juce::MidiBuffer&) noexcept {}

void OstrelAudioProcessor::handleChordNote (int, int, bool) noexcept {}
