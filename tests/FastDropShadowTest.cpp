// The faster drop shadow of the effect strips draws the framework's pixels: the blur exactly, the
// blend of an opaque shadow colour within one step of 255 (the framework itself rounds a run of
// equal coverage one way and a lone pixel the other).

#include "ui/looks/FastDropShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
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

    struct Case
    {
        const juce::Path* path;
        int radius;
        juce::Point<int> offset;
        juce::Colour colour;
        juce::Rectangle<int> clip;
    };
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
