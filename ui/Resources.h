#pragma once

#include "engine/JuceIncludes.h"

#include <cstddef>
#include <memory>

/** The editor's compiled-in art: pictures (PNG), vector shapes (JUCE path data) and the two
    Roboto faces. Only this file pair knows how the bytes were compiled in; everything else asks
    for a resource by what it is. A missing or undecodable resource gives an empty drawable, an
    empty path or a null typeface, never a crash. Message thread. */
namespace velmarin::resources
{
/** Raw bytes of a compiled-in resource; size 0 when it is missing. */
struct Bytes
{
    const void* data = nullptr;
    std::size_t size = 0;
};

enum class Picture
{
    organBoard,  ///< "Organ" page board, 800 x 524
    effectPanel, ///< "Effect" page panel, 900 x 555
    faderThumb,  ///< fader cap, 12 x 24
    switchOn,    ///< effect switch, on, 50 x 50
    switchOff,   ///< effect switch, off, 50 x 50
    vendorLogo   ///< vendor emblem, 92 x 60
};

enum class Shape
{
    tabOrgan,  ///< tab icon 0: a short piano keyboard
    tabEffect, ///< tab icon 1: a panel with three faders and three knobs
    tabBars,   ///< tab icon 2: vertical bars
    tabFloppy, ///< tab icon 3: a floppy disk
    tabDots,   ///< tab icon 4: a circle with dots inside
    panic,     ///< "Midi Panic" emblem: a circle, its left half filled
    plus,      ///< stepper "+": a right-pointing triangle with a plus-shaped hole
    minus,     ///< stepper "-": a left-pointing triangle with a bar-shaped hole
    plate,     ///< effect title plate: a diamond
    knobDisc,  ///< effect knob disc: radius 50 about (100, 150), 126 segments
    numeral0,  ///< numerals of the knob scale, "0" to "9" then "10", in order
    numeral1,
    numeral2,
    numeral3,
    numeral4,
    numeral5,
    numeral6,
    numeral7,
    numeral8,
    numeral9,
    numeral10
};

enum class Font
{
    robotoMedium, ///< the editor's default sans-serif face
    robotoBold    ///< the effect strips' title plates
};

Bytes bytes (Picture) noexcept;
Bytes bytes (Shape) noexcept;
Bytes bytes (Font) noexcept;

/** A new drawable of the picture; never null (an empty drawable when the picture is missing). */
std::unique_ptr<juce::Drawable> drawable (Picture);

/** The shape loaded with juce::Path::loadPathFromData; empty when missing. */
juce::Path path (Shape);

/** Tab icon by tab index 0 to 4; any other index gives an empty path. */
juce::Path tabIcon (int tabIndex);

/** Knob scale numeral 0 to 10; any other value gives an empty path. */
juce::Path numeral (int value);

/** A typeface made from the compiled-in font; null when missing. */
juce::Typeface::Ptr typeface (Font);
} // namespace velmarin::resources
