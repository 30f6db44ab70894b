#pragma once

// What every fuzz target shares: a home folder of its own, a prepared processor, a known
// starting state for each input, and the checks that no input may break.
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmarin::fuzz
{
/** Points HOME at a fresh folder for the whole run (removed at exit): the processor reads and
    writes its map and preset files there, never in the user's own. */
inline void useScratchHome()
{
    static char folder[] = "/tmp/velmarin-fuzz-XXXXXX";
    if (mkdtemp (folder) == nullptr)
    {
        std::perror ("mkdtemp");
        std::abort();
    }
    setenv ("HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);
    std::atexit ([] { juce::File (folder).deleteRecursively(); });
}

/** The processor and the audio buffer a target plays through, made once for the whole run. */
struct Engine
{
    OstrelAudioProcessor& processor;
    juce::AudioBuffer<float>& buffer;
};

/** Called from LLVMFuzzerInitialize: a scratch home, then a processor prepared at 48 kHz with
    blocks of blockSize and a stereo buffer of bufferSize samples. */
inline Engine startEngine (int blockSize, int bufferSize)
{
    useScratchHome();
    // Kept to the end of the run; the fuzzer exits without unwinding.
    auto* processor = velmarin::test::makeProcessor (48000.0, blockSize).release();
    auto* buffer = new juce::AudioBuffer<float> (2, bufferSize);
    return { *processor, *buffer };
}

[[noreturn]] inline void fail (const char* what, int index)
{
    std::fprintf (stderr, "velmarin fuzz check failed: %s (%d)\n", what, index);
    std::abort();
}

/** Every parameter holds a number, the Float and Int ones inside their ranges. */
inline void checkParameters (OstrelAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const int index = parameter->getParameterIndex();
        if (! std::isfinite (parameter->getValue()))
            fail ("normalised value is not a finite number", index);
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            if (! (f->get() >= f->range.start && f->get() <= f->range.end))
                fail ("float parameter outside its range", index);
        if (auto* i = dynamic_cast<juce::AudioParameterInt*> (parameter))
            if (i->get() < i->getRange().getStart() || i->get() > i->getRange().getEnd())
                fail ("int parameter outside its range", index);
    }
}

/** One block; every output sample must be a finite number. */
inline void playAndCheck (OstrelAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                fail ("output sample is not a finite number", i);
}

/** The same starting point for every input: default parameters, a reset engine, nothing pending. */
inline void restoreDefaults (OstrelAudioProcessor& processor)
{
    // MIDI kept from a last block that met a claim acts in the next block: that block comes
    // before the parameters are restored, so that it cannot move them.
    velmarin::test::sendMidi (processor, {});
    for (auto* parameter : processor.getParameters())
        parameter->setValue (parameter->getDefaultValue());
    processor.splitLearn = false;
    // A block of no samples takes up whatever is pending; the panic empties the held chord notes
    // and the centred wheel puts the bend back where a fresh engine has it. The reset then
    // silences every voice.
    processor.requestPanic();
    velmarin::test::sendMidi (processor, { juce::MidiMessage::pitchWheel (1, 8192) });
    processor.reset();
}
} // namespace velmarin::fuzz
