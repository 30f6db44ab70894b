#pragma once

#include "engine/JuceIncludes.h"

/** Draws the stepper's "+" and "-" buttons: an arrow-shaped icon in the dark accent (lighter
    under the mouse) with the sign cut out of it, showing white through the hole. No background. */
class PlusMoinsLandF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
