#pragma once

#include "engine/JuceIncludes.h"

/** The editor's fixed numbers, in one place. Panels are laid out in units of the design canvas;
    only the canvas as a whole is scaled to the window. */
namespace velmarin::ui
{
/** The design canvas every panel is laid out on. */
constexpr int canvasWidth = 1100;
constexpr int canvasHeight = 825;

/** The canvas never shrinks below this scale, however small the window: controls stay usable
    and the window clips instead. */
constexpr float minimumScale = 0.4f;

/** Every panel copies parameter values into its controls this often (about 30 Hz). */
constexpr int pollIntervalMs = 33;

/** Recurring colours (ARGB). */
namespace colours
{
const juce::Colour background{ 0xff3e3937 };   ///< backgrounds and plates
const juce::Colour plateOver{ 0xff484341 };    ///< the same plates under the mouse
const juce::Colour darkAccent{ 0xff271813 };   ///< dark accent
const juce::Colour accentOver{ 0xff645a56 };   ///< highlighted accent
const juce::Colour text{ 0xffffffff };         ///< text and icons
} // namespace colours
} // namespace velmarin::ui
