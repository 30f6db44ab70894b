// The effect knob as drawn: which numeral stands under the fixed tick, read from pixels.

#include "tests/GuiTestSupport.h"
#include "ui/Resources.h"
#include "ui/looks/EffectLookAndFeel.h"

#include <gtest/gtest.h>

#include <iterator>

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

// The look keeps its shadow pictures between paints: a knob, switch or title painted by a look
// that has drawn many of them before shows the pixels of one painted by a fresh look, whose
// shadows are all blurred for that paint.
TEST_F (EffectKnobLook, KeptShadowsDrawTheSamePixelsAsFreshOnes)
{
    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setName ("Room Size");
    juce::ToggleButton button ("On/Off");
    juce::Label title ({}, "Tremolo");

    struct Case
    {
        juce::Component* widget;
        int width, height;
        double knobValue;
        bool on;
    };
    const Case cases[] = { { &knob, 200, 81, 0.0, false },   { &knob, 200, 81, 0.37, false },
                           { &knob, 200, 81, 1.0, false },   { &knob, 200, 120, 0.5, false },
                           { &knob, 199, 81, 0.5, false },   { &button, 200, 65, 0.0, true },
                           { &button, 200, 65, 0.0, false }, { &title, 200, 40, 0.0, true },
                           { &title, 200, 40, 0.0, false },  { &title, 180, 40, 0.0, true } };

    auto paint = [] (EffectLookAndFeel& look, const Case& c)
    {
        c.widget->setLookAndFeel (&look);
        c.widget->setBounds (0, 0, c.width, c.height);
        if (auto* slider = dynamic_cast<juce::Slider*> (c.widget))
            slider->setValue (c.knobValue, juce::dontSendNotification);
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (c.widget))
            toggle->setToggleState (c.on, juce::dontSendNotification);
        if (auto* label = dynamic_cast<juce::Label*> (c.widget))
            label->setColour (juce::Label::backgroundColourId, juce::Colour (c.on ? 0xffeb1e1e : 0xff271813));
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff8a7f70));
            c.widget->paintEntireComponent (g, false);
        }
        c.widget->setLookAndFeel (nullptr);
        return image;
    };

    EffectLookAndFeel warm;
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size (cases); ++i)
        {
            EffectLookAndFeel fresh;
            const auto expected = paint (fresh, cases[i]);
            const auto actual = paint (warm, cases[i]);
            int differing = 0, shadowed = 0;
            for (int y = 0; y < expected.getHeight(); ++y)
                for (int x = 0; x < expected.getWidth(); ++x)
                {
                    differing += expected.getPixelAt (x, y) != actual.getPixelAt (x, y) ? 1 : 0;
                    shadowed += expected.getPixelAt (x, y) != juce::Colour (0xff8a7f70) ? 1 : 0;
                }
            EXPECT_EQ (differing, 0) << "case " << i << " round " << round;
            EXPECT_GT (shadowed, 500) << "case " << i;
        }
}
