// The faster drop shadow of the effect strips draws the framework's pixels: the blur exactly, the
// blend of an opaque shadow colour within one step of 255 (the framework itself rounds a run of
// equal coverage one way and a lone pixel the other).

#include "ui/looks/FastDropShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{
/** One shadow to draw: its shape, blur, offset, colour and the clip it is drawn under. */
struct Case
{
    const juce::Path* path;
    int radius;
    juce::Point<int> offset;
    juce::Colour colour;
    juce::Rectangle<int> clip;
};

juce::Image draw (const juce::Path& path, int radius, juce::Point<int> offset, juce::Colour colour, bool fast,
                  juce::Rectangle<int> clip)
{
    juce::Image image (juce::Image::ARGB, 120, 90, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808080));
    g.reduceClipRegion (clip);
    if (fast)
        FastDropShadow (colour, radius, offset).drawForPath (g, path);
    else
        juce::DropShadow (colour, radius, offset).drawForPath (g, path);
    return image;
}
} // namespace

TEST (FastDropShadow, DrawsTheFrameworksPixels)
{
    juce::Path disc;
    disc.addEllipse (30.3f, 20.7f, 41.4f, 41.4f);
    juce::Path square;
    square.addRectangle (50.0f, 30.0f, 40.0f, 40.0f);
    juce::Path diamond;
    diamond.addTriangle (5.0f, 20.0f, 60.0f, 5.0f, 115.0f, 20.0f);
    diamond.addTriangle (5.0f, 20.0f, 60.0f, 35.0f, 115.0f, 20.0f);
    juce::Path sliver; // three pixels high: the smallest area that is drawn
    sliver.addRectangle (10.0f, 40.0f, 1.0f, 0.5f);

    const juce::Rectangle<int> all (0, 0, 120, 90);
    for (const auto& c : { Case{ &disc, 10, { 4, 4 }, juce::Colours::black, all },
                           Case{ &disc, 10, { 2, 2 }, juce::Colours::black, { 40, 30, 50, 40 } },
                           Case{ &square, 4, { 2, 2 }, juce::Colours::black, all },
                           Case{ &diamond, 4, { 1, 1 }, juce::Colours::white, all },
                           Case{ &sliver, 1, { 0, 0 }, juce::Colours::black, all },
                           Case{ &disc, 10, { 0, 0 }, juce::Colour (0x80ff0000), { 0, 0, 10, 10 } } })
    {
        const auto expected = draw (*c.path, c.radius, c.offset, c.colour, false, c.clip);
        const auto actual = draw (*c.path, c.radius, c.offset, c.colour, true, c.clip);
        int differing = 0, shadowed = 0, maxStep = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto e = expected.getPixelAt (x, y), a = actual.getPixelAt (x, y);
                maxStep =
                    std::max ({ maxStep, std::abs (e.getRed() - a.getRed()), std::abs (e.getGreen() - a.getGreen()),
                                std::abs (e.getBlue() - a.getBlue()), std::abs (e.getAlpha() - a.getAlpha()) });
                differing += e != a ? 1 : 0;
                shadowed += expected.getPixelAt (x, y) != juce::Colour (0xff808080) ? 1 : 0;
            }
        if (c.colour.isOpaque())
        {
            EXPECT_LE (maxStep, 1) << "radius " << c.radius;
        }
        else
        {
            EXPECT_EQ (differing, 0) << "radius " << c.radius << " max step " << maxStep;
        }
        if (c.clip == all)
        {
            EXPECT_GT (shadowed, 0) << "radius " << c.radius;
        }
    }
}

// A cache hands back a picture only for the very shadow it was made for: the same shapes drawn
// through one cache, in an order where each one follows a near twin (a shape moved by a fraction
// of a pixel, another offset, radius, colour or clip), give the pixels of an uncached draw.
TEST (FastDropShadow, ACachedShadowDrawsTheUncachedPixels)
{
    auto disc = [] (float x, float y)
    {
        juce::Path p;
        p.addEllipse (x, y, 41.4f, 41.4f);
        return p;
    };
    const auto here = disc (30.3f, 20.7f), nudged = disc (30.6f, 20.7f), moved = disc (31.3f, 20.7f);
    const juce::Rectangle<int> all (0, 0, 120, 90);
    const Case cases[] = {
        { &here, 10, { 3, 3 }, juce::Colours::black, all },
        { &nudged, 10, { 3, 3 }, juce::Colours::black, all },
        { &moved, 10, { 3, 3 }, juce::Colours::black, all },
        { &here, 10, { 2, 2 }, juce::Colours::black, all },
        { &here, 8, { 3, 3 }, juce::Colours::black, all },
        { &here, 10, { 3, 3 }, juce::Colours::white, all },
        { &here, 10, { 3, 3 }, juce::Colour (0x80000000), all },
        { &here, 10, { 3, 3 }, juce::Colours::black, { 40, 30, 50, 40 } },
    };

    auto draw = [] (const Case& c, FastDropShadow::Cache* cache)
    {
        juce::Image image (juce::Image::ARGB, 120, 90, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff808080));
        g.reduceClipRegion (c.clip);
        FastDropShadow (c.colour, c.radius, c.offset).drawForPath (g, *c.path, cache);
        return image;
    };
    auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    FastDropShadow::Cache cache;
    for (int round = 0; round < 2; ++round) // the second round draws every case from the cache
        for (size_t i = 0; i < std::size (cases); ++i)
        {
            const auto expected = draw (cases[i], nullptr);
            const auto actual = draw (cases[i], &cache);
            EXPECT_EQ (differing (expected, actual), 0) << "case " << i << " round " << round;
        }

    // The cases are told apart at all: each differs from the first somewhere.
    const auto first = draw (cases[0], nullptr);
    for (size_t i = 1; i < std::size (cases); ++i)
        EXPECT_GT (differing (first, draw (cases[i], nullptr)), 0) << "case " << i;
}
