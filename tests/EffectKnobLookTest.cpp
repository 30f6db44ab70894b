// The effect knob as drawn: which numeral stands under the fixed tick, read from pixels.

#include "tests/GuiTestSupport.h"
#include "ui/Resources.h"
#include "ui/looks/EffectLookAndFeel.h"

#include <gtest/gtest.h>

using namespace velmarin::test;

namespace
{
/** A big knob (r = 200) at a position 0 to 1, drawn alone on a transparent image. */
juce::Image drawKnob (double position)
{
    EffectLookAndFeel look;
    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (position, juce::dontSendNotification);
    knob.setBounds (0, 0, 400, 425);
    auto image = knob.createComponentSnapshot (knob.getLocalBounds(), false);
    knob.setLookAndFeel (nullptr);
    return image;
}

/** Ink of one colour in the band under the tick: r = 200 puts the centre at (200, 217) and the
    numeral box from y 39 to 79, 28 wide for a digit and 40 for "10". */
struct Ink
{
    int count = 0, left = 1000, right = -1;
    bool centreHole = false; // ink left and right of the centre on the middle row, none at it
};

Ink inkUnderTick (const juce::Image& image, bool red)
{
    Ink ink;
    auto isInk = [&] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return red ? (c.getRed() > 220 && c.getGreen() < 40 && c.getBlue() < 40)
                   : (c.getRed() > 245 && c.getGreen() > 245 && c.getBlue() > 245);
    };
    for (int y = 41; y < 78; ++y)
        for (int x = 170; x < 231; ++x)
            if (isInk (x, y))
            {
                ++ink.count;
                ink.left = std::min (ink.left, x);
                ink.right = std::max (ink.right, x);
            }
    bool leftInk = false, rightInk = false;
    for (int x = 186; x < 196; ++x)
        leftInk = leftInk || isInk (x, 59);
    for (int x = 205; x < 215; ++x)
        rightInk = rightInk || isInk (x, 59);
    ink.centreHole = leftInk && rightInk && ! isInk (200, 59);
    return ink;
}
} // namespace

using EffectKnobLook = GuiTest;

TEST_F (EffectKnobLook, TheNumeralUnderTheTickFollowsThePosition)
{
    if (velmarin::resources::bytes (velmarin::resources::Shape::numeral10).size == 0)
        GTEST_SKIP() << "the knob numerals are not compiled in";

    const auto atZero = drawKnob (0.0);
    const auto atHalf = drawKnob (0.5);
    const auto atOne = drawKnob (1.0);
    writeSnapshot (atZero, "effect-knob-0");
    writeSnapshot (atHalf, "effect-knob-5");
    writeSnapshot (atOne, "effect-knob-10");

    // 0: a white ring with a hole, one digit (28 pixels) wide; nothing red.
    const auto zero = inkUnderTick (atZero, false);
    EXPECT_GT (zero.count, 200);
    EXPECT_TRUE (zero.centreHole);
    EXPECT_NEAR (zero.right - zero.left + 1, 28, 3);
    EXPECT_EQ (inkUnderTick (atZero, true).count, 0);

    // 0.5: the red 5, one digit wide; no white numeral there.
    const auto five = inkUnderTick (atHalf, true);
    EXPECT_GT (five.count, 200);
    EXPECT_NEAR (five.right - five.left + 1, 28, 3);
    EXPECT_EQ (inkUnderTick (atHalf, false).count, 0);

    // 1: "10", white, 40 pixels wide (two figures).
    const auto ten = inkUnderTick (atOne, false);
    EXPECT_GT (ten.count, 200);
    EXPECT_NEAR (ten.right - ten.left + 1, 40, 3);
    EXPECT_EQ (inkUnderTick (atOne, true).count, 0);
}
