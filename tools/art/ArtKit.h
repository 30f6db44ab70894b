#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Drawing helpers of the art generator: seeded noise, per-pixel fills, text as outlines, screws and
    bevels. Everything is deterministic, so a build makes the same pictures every time. */
namespace velmarin::art
{
/** The two Roboto faces the art is lettered with. */
struct Faces
{
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr bold;
};

/** Smooth 2-D value noise on a wrapping 256 x 256 lattice, 0 to 1. */
class ValueNoise
{
public:
    explicit ValueNoise (juce::int64 seed);

    float at (float x, float y) const noexcept;

    /** Octaves of noise, each twice the frequency and half the weight of the one before; 0 to 1. */
    float fractal (float x, float y, int octaves) const noexcept;

private:
    std::vector<float> lattice;
};

/** A random number from a hash of the pixel position and a seed, 0 to 1: fine grain. */
float grain (int x, int y, juce::uint32 seed) noexcept;

/** Sets every pixel of the image from a function of its position (opaque colours). */
void fillPixels (juce::Image& image, const std::function<juce::Colour (int x, int y)>& shade);

/** Colour between two colours (t from 0 to 1, clamped). */
juce::Colour mix (juce::Colour a, juce::Colour b, float t) noexcept;

/** The outline of a line of text with its left end of the baseline at (x, y). */
juce::Path textOutline (const juce::Font& font, const juce::String& text, float x, float y);

/** The outline of a line of text centred (by its ink) on a point. */
juce::Path centredText (const juce::Font& font, const juce::String& text, juce::Point<float> centre);

/** A font of the face at a height, with extra spacing between letters (a share of the height). */
juce::Font fontOf (const juce::Typeface::Ptr& face, float height, float letterSpacing = 0.0f);

/** A recessed rim: dark above and to the left, light below and to the right (or the reverse when
    raised), stroked along the path's outline. */
void bevel (juce::Graphics& g, const juce::Path& outline, bool raised, float width, float strength);

/** A cross-head screw of the given radius, lit from the top left, with its slot at an angle. */
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

/** Fills the path with its shadow first (soft, below and to the right). */
void shadowUnder (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset);

/** A soft blur of the image in place (a few box passes), for glows. */
void blur (juce::Image& image, int radius);
} // namespace velmarin::art
