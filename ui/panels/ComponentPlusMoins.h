#pragma once

#include "ui/looks/PlusMoinsLandF.h"

/** One line that edits one integer parameter: its name, "-", the value (click to type one) and
    "+". It holds no value of its own: the label shows the parameter, polled every 33 ms, except
    while the player is typing into it. Message thread. */
class ComponentPlusMoins : public juce::Component, public juce::Timer
{
public:
    /** The parameter must outlive the stepper. */
    explicit ComponentPlusMoins (juce::AudioParameterInt*);
    ~ComponentPlusMoins() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void timerCallback() override;

    /** A typed entry as the stepper reads it: leading blanks, an optional sign and the digits up
        to the first other character (0 when there are none), held within [start, end]. A number
        too long for any integer type counts as beyond the nearer end rather than wrapping. */
    static int typedValue (const juce::String& text, int start, int end);

private:
    int value() const;
    int start() const;
    int end() const;
    void write (int newValue);

    juce::AudioParameterInt* parameter;
    // Declared before the buttons it draws, so it outlives them whatever the destructor does.
    PlusMoinsLandF lookAndFeel;
    juce::Label valueLabel;
    juce::Label captionLabel;
    juce::TextButton plusButton;
    juce::TextButton minusButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentPlusMoins)
};
