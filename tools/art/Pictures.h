#pragma once

#include "ArtKit.h"

/** The editor's pictures, drawn with JUCE into ARGB images at their exact pixel sizes. */
namespace velmarin::art
{
/** The "Organ" page board, 800 x 524: the dark lacquered console that carries the two faders. */
juce::Image organBoard (const Faces& faces);

/** The "Effect" page panel, 900 x 555: light brushed aluminium for the four effect strips. */
juce::Image effectPanel();

/** The fader cap, 12 x 24. */
juce::Image faderThumb();

/** The effect switch, 50 x 50: an illuminated push button, lit or dark. */
juce::Image switchPicture (bool on);

/** The vendor emblem, 92 x 60, light on a transparent ground. */
juce::Image vendorLogo (const Faces& faces);
} // namespace velmarin::art
