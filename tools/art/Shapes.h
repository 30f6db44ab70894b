#pragma once

#include "ArtKit.h"

/** The editor's vector shapes, as paths ready for juce::Path::writePathToStream (non-zero winding). */
namespace velmarin::art
{
/** Every <path> of an SVG file, in one path (the SVG's own coordinates). Empty when unreadable. */
juce::Path pathFromSvg (const juce::File& svg);

/** The knob disc: radius 50 about (100, 150), a vertex every 0.05 radian clockwise from the top. */
juce::Path knobDisc();

/** The outline of a knob scale numeral (0 to 10) in the given face. */
juce::Path numeral (const juce::Typeface::Ptr& face, int value);
} // namespace velmarin::art
