#pragma once

#include "engine/JuceIncludes.h"

/** The on-screen keyboard. Plays into the processor's keyboard state like JUCE's keyboard, with
    one difference: losing the keyboard focus does not release the notes it is playing, so a
    note held on a computer key keeps sounding while the player clicks elsewhere. */
class UserMidiKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    UserMidiKeyboardComponent (juce::MidiKeyboardState& state, Orientation orientation)
        : juce::MidiKeyboardComponent (state, orientation)
    {
    }

    ~UserMidiKeyboardComponent() override = default;

    void focusLost (FocusChangeType) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserMidiKeyboardComponent)
};
