// The program's own looks where their geometry is fixed: the icon tabs, the "Midi Panic" button,
// the pedal plate, and the popup-parent choice.
#include "tests/GuiTestSupport.h"
#include "ui/Resources.h"
#include "ui/looks/ForcePopupsInParentWindow.h"
#include "ui/looks/OtherLookAndFeel.h"
#include "ui/looks/PedalLookAndFeel.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
using velmarin::test::boundsOfPixels;
using velmarin::test::isNear;

/** A pixel that is mostly white: the looks draw their icons and captions in white. */
bool whitish (juce::Colour c)
{
    // Blue is not tested, so any pale pixel with high red and green counts as well; the 0xc0 floor
    // on alpha keeps faint antialiased edges out of the measured bounds.
    return c.getAlpha() > 0xc0 && c.getRed() > 0xc0 && c.getGreen() > 0xc0;
}

// Every test below borrows this one look; each component that takes it sets its look back to
// nullptr before the test ends.
class Looks : public velmarin::test::GuiTest
{
protected:
    OtherLookAndFeel other;
};

//==============================================================================
// Tabs: depth 50, each tab 112 wide, one pixel apart (JUCE's spacing for this look).

class TabBar : public Looks
{
protected:
    // Six tabs are added so that a tab past the fifth exists for the icon test, and tab 0 is made
    // current so it is the one drawn in front.
    void SetUp() override
    {
        bar.setLookAndFeel (&other);
        for (int i = 0; i < 6; ++i)
            bar.addTab ("tab " + juce::String (i), juce::Colour (0xff0a0a0a), -1);
        // 800 wide leaves room for six tabs of 112 plus their one-pixel gaps: 6 × 113 = 678.
        bar.setBounds (0, 0, 800, 50);
        bar.setCurrentTabIndex (0);
    }

    // Detaches the shared look before the bar is destroyed.
    void TearDown() override { bar.setLookAndFeel (nullptr); }

    // With tabs at the top, the bar's 50-pixel height is the tab depth.
    juce::TabbedButtonBar bar{ juce::TabbedButtonBar::TabsAtTop };
};

TEST_F (TabBar, EveryTabIs112WideAndTheLookDrawsNoName)
{
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        EXPECT_EQ (bar.getTabButton (i)->getWidth(), 112);
        // Tab i starts at i × 113, so tab 3 starts at x 339: 112 of width plus the one-pixel gap
        // per earlier tab.
        EXPECT_EQ (bar.getTabButton (i)->getX(), i * 113);
    }
    // With the icons missing, no white pixel at all: no name is drawn.
    if (velmarin::resources::tabIcon (0).isEmpty())
    {
        // The snapshot is only checked when tab 0 has no icon; with icons present, the next test
        // measures them instead.
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        EXPECT_TRUE (boundsOfPixels (image, image.getBounds(), whitish).isEmpty());
    }
}

TEST_F (TabBar, IconsAreStretchedOntoTheirSquaresAndTabsPastTheFifthHaveNone)
{
    if (velmarin::resources::tabIcon (0).isEmpty())
        GTEST_SKIP() << "tab icons are not compiled in";

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    velmarin::test::writeSnapshot (image, "tab-bar-six-tabs");

    // Front tab 0: its icon stretched onto a 26-unit square at (43, 12); tabs 1 to 4 (every 113
    // pixels), behind: 23 at (44, 16) on their plates; tab 5 has its plate but no icon.
    const auto icon = [&image] (int tab) { return boundsOfPixels (image, { tab * 113, 0, 112, 50 }, whitish); };

    // The 26-unit square at x 43 is centred in the 112-wide tab (43 + 13 = 56). Requiring at least
    // 24 on both sides checks that the icon is stretched onto the square, not fitted inside it
    // with margins.
    const auto front = icon (0);
    EXPECT_TRUE (juce::Rectangle<int> (43, 12, 26, 26).contains (front)) << front.toString();
    EXPECT_GE (front.getWidth(), 24);
    EXPECT_GE (front.getHeight(), 24);

    // Tabs 1 to 4 sit behind the front tab and get a smaller 23-unit square. For tab 2 that is x
    // 270 to 293, and y 16 instead of 12.
    for (int i = 1; i <= 4; ++i)
    {
        const auto b = icon (i);
        EXPECT_TRUE (juce::Rectangle<int> (i * 113 + 44, 16, 23, 23).contains (b)) << i << ": " << b.toString();
        EXPECT_GE (b.getWidth(), 21) << i;
        EXPECT_GE (b.getHeight(), 21) << i;
    }

    // Tab 5 has no white at all. The pixel at its middle, x 5 × 113 + 56 = 621, y 25, still shows
    // the plate colour, so the tab itself is drawn.
    EXPECT_TRUE (icon (5).isEmpty());
    EXPECT_TRUE (isNear (image.getPixelAt (5 * 113 + 56, 25), juce::Colour (0xff3e3937)));
}

//==============================================================================
// "Midi Panic": the emblem fitted into a square of 0.7 of the height, 15 from the left.

struct PanicCase
{
    // Height of the 135-wide button.
    int height;
    // Where the emblem must land: 15 from the left, a side of 0.7 × height, centred vertically.
    juce::Rectangle<int> square;
};

class PanicIcon : public Looks, public ::testing::WithParamInterface<PanicCase>
{
};

// Skipped when the panic emblem path is empty.
TEST_P (PanicIcon, FillsItsSquareInProportion)
{
    if (velmarin::resources::path (velmarin::resources::Shape::panic).isEmpty())
        GTEST_SKIP() << "the panic emblem is not compiled in";

    const auto c = GetParam();
    juce::TextButton button ("Midi Panic");
    button.setLookAndFeel (&other);
    button.setBounds (0, 0, 135, c.height);
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    // Detached right after the snapshot, because the button outlives nothing but this test body.
    button.setLookAndFeel (nullptr);

    // Left of the caption (which is right-aligned and ends at 120), only the emblem is white.
    const auto b = boundsOfPixels (image, { 0, 0, c.square.getRight() + 3, c.height }, whitish);
    // One pixel of slack on each side for antialiasing. The larger of width and height must nearly
    // reach the square's side, since a proportional fit may leave the other side shorter.
    EXPECT_TRUE (c.square.expanded (1).contains (b)) << b.toString();
    EXPECT_GE (std::max (b.getWidth(), b.getHeight()), c.square.getWidth() - 2) << b.toString();
}

// Height 50 gives a side of 0.7 × 50 = 35 at y (50 − 35) / 2 = 7.5 → 8. Height 20 gives 14 at y 3.
// Test names become "Height50" and "Height20".
INSTANTIATE_TEST_SUITE_P (Heights, PanicIcon,
                          ::testing::Values (PanicCase{ 50, { 15, 8, 35, 35 } }, PanicCase{ 20, { 15, 3, 14, 14 } }),
                          [] (const auto& info) { return "Height" + std::to_string (info.param.height); });

TEST_F (Looks, EveryTextButtonShowsMidiPanicOnAPlateThatLightensUnderTheMouse)
{
    // A fresh button for every call, so hover state and text never carry over from one drawing to
    // the next.
    const auto draw = [this] (const juce::String& text, bool over)
    {
        juce::TextButton button (text);
        button.setLookAndFeel (&other);
        button.setBounds (0, 0, 135, 50);
        if (over)
            button.setState (juce::Button::buttonOver);
        auto image = button.createComponentSnapshot (button.getLocalBounds());
        button.setLookAndFeel (nullptr);
        return image;
    };

    const auto panic = draw ("Midi Panic", false);
    const auto other = draw ("Something else", false);
    // Identical pixels for any text means the look draws the "Midi Panic" caption and emblem
    // whatever the button says. ASSERT stops at the first mismatch instead of reporting thousands.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 135; ++x)
            ASSERT_EQ (panic.getPixelAt (x, y), other.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_TRUE (isNear (panic.getPixelAt (0, 0), juce::Colour (0xff3e3937)));
    EXPECT_TRUE (isNear (panic.getPixelAt (134, 49), juce::Colour (0xff3e3937)));
    const auto over = draw ("Midi Panic", true);
    // Under the mouse both corners take the lighter plate colour.
    EXPECT_TRUE (isNear (over.getPixelAt (0, 0), juce::Colour (0xff484341)));
    EXPECT_TRUE (isNear (over.getPixelAt (134, 49), juce::Colour (0xff484341)));

    // The caption ends 15 pixels from the right edge, in the box from x 35 to 120.
    const auto caption = boundsOfPixels (panic, { 51, 0, 84, 50 }, whitish);
    // Without caption pixels, the bounds checks below would be meaningless. The search starts at x
    // 51, just past the emblem square that ends at 50 for this height.
    ASSERT_FALSE (caption.isEmpty());
    // 135 − 15 = 120, with up to four pixels allowed for glyph side bearing.
    EXPECT_LE (caption.getRight(), 120);
    EXPECT_GE (caption.getRight(), 116);
    EXPECT_GE (caption.getX(), 35);
}

TEST_F (Looks, ToggleButtonsShowTheirOwnTextOnADarkPlateWhenOn)
{
    juce::ToggleButton toggle ("Split");
    toggle.setLookAndFeel (&other);
    toggle.setBounds (0, 0, 80, 30);
    const auto off = toggle.createComponentSnapshot (toggle.getLocalBounds());
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = toggle.createComponentSnapshot (toggle.getLocalBounds());
    toggle.setLookAndFeel (nullptr);

    EXPECT_TRUE (isNear (off.getPixelAt (1, 1), juce::Colour (0xff3e3937)));
    // Turning the toggle on swaps the plate for a darker colour.
    EXPECT_TRUE (isNear (on.getPixelAt (1, 1), juce::Colour (0xff271813)));
    const auto text = boundsOfPixels (on, on.getBounds(), whitish);
    ASSERT_FALSE (text.isEmpty());
    // The text is centred on the 80-wide button (x 40 ± 3), which shows that no tick box takes
    // space on the left.
    EXPECT_NEAR (text.getCentreX(), 40, 3); // centred, no tick box on the left
}

//==============================================================================
// Pedal plate of a 100 x 120 slider: A = 80, B = 93, centre (50, 67).

struct PedalCase
{
    double value;
    // Expected x of the top and bottom corners, and the y of each edge.
    float topLeft, topRight, topY, bottomLeft, bottomRight, bottomY;
    // Expected integer shadow offset for this value.
    int shadow;
};

class PedalPlate : public Looks, public ::testing::WithParamInterface<PedalCase>
{
};

// Corner order is clockwise from top-left: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
TEST_P (PedalPlate, CornersFollowThePerspectiveOfTheValue)
{
    const auto c = GetParam();
    const auto corners = PedalLookAndFeel::plateCorners (100, 120, c.value);
    EXPECT_NEAR (corners[0].x, c.topLeft, 1.0e-4f);
    EXPECT_NEAR (corners[0].y, c.topY, 1.0e-4f);
    EXPECT_NEAR (corners[1].x, c.topRight, 1.0e-4f);
    EXPECT_NEAR (corners[1].y, c.topY, 1.0e-4f);
    EXPECT_NEAR (corners[2].x, c.bottomRight, 1.0e-4f);
    EXPECT_NEAR (corners[2].y, c.bottomY, 1.0e-4f);
    EXPECT_NEAR (corners[3].x, c.bottomLeft, 1.0e-4f);
    EXPECT_NEAR (corners[3].y, c.bottomY, 1.0e-4f);
    EXPECT_EQ (PedalLookAndFeel::shadowOffset (c.value), c.shadow);
}

// At 0.5 the plate is a plain rectangle (x 16–84, y 20.5–113.5). Moving toward 1 narrows the top
// and widens the bottom, and moving toward 0 does the opposite. Both edges move in proportion to
// the distance from 0.5: 0.19 gives a top at 10 + 12 × 0.19 = 12.28. The shadows equal ten times
// the value rounded down: 0.19 gives 1, 0.99 gives 9.
INSTANTIATE_TEST_SUITE_P (Values, PedalPlate,
                          ::testing::Values (PedalCase{ 0.5, 16.0f, 84.0f, 20.5f, 16.0f, 84.0f, 113.5f, 5 },
                                             PedalCase{ 1.0, 22.0f, 78.0f, 27.475f, 10.0f, 90.0f, 106.525f, 10 },
                                             PedalCase{ 0.0, 10.0f, 90.0f, 27.475f, 22.0f, 78.0f, 106.525f, 0 },
                                             PedalCase{ 0.19, 12.28f, 87.72f, 24.8245f, 19.72f, 80.28f, 109.1755f, 1 },
                                             PedalCase{ 0.99, 21.88f, 78.12f, 27.3355f, 10.12f, 89.88f, 106.6645f, 9 }),
                          [] (const auto& info)
                          { return "Value" + std::to_string (static_cast<int> (info.param.value * 100)); });

TEST_F (Looks, PedalShadowOfAValueThatIsNotANumberStaysPut)
{
    // A NaN or infinite value must yield 0 rather than an undefined conversion to int.
    EXPECT_EQ (PedalLookAndFeel::shadowOffset (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (PedalLookAndFeel::shadowOffset (std::numeric_limits<double>::infinity()), 0);
}

TEST_F (Looks, PedalDrawsTheCaptionAwayFromTheCentreAndThePlateInPerspective)
{
    PedalLookAndFeel pedal;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&pedal);
    slider.setRange (0.0, 1.0);
    slider.setBounds (0, 0, 100, 120);

    // Reuses one slider, so each snapshot differs from the last only by the value.
    const auto draw = [&slider] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return slider.createComponentSnapshot (slider.getLocalBounds());
    };
    const auto atCentre = draw (0.5);
    // The caption appears as soon as the value leaves 0.5, even by 1e-7.
    const auto aHairAway = draw (0.5000001);
    const auto atTop = draw (1.0);
    const auto atBottom = draw (0.0);
    velmarin::test::writeSnapshot (atTop, "pedal-at-1");
    slider.setLookAndFeel (nullptr);

    // The top 16 rows, where the caption goes.
    const juce::Rectangle<int> captionBand (0, 0, 100, 16);
    EXPECT_TRUE (boundsOfPixels (atCentre, captionBand, whitish).isEmpty());
    EXPECT_FALSE (boundsOfPixels (aHairAway, captionBand, whitish).isEmpty());
    EXPECT_FALSE (boundsOfPixels (atTop, captionBand, whitish).isEmpty());

    // The face is a dark grey between its two gradient colours.
    const auto face = atCentre.getPixelAt (50, 67);
    // Opaque, with red held between the two gradient ends.
    EXPECT_EQ (face.getAlpha(), 0xff);
    EXPECT_GE (face.getRed(), 0x14);
    EXPECT_LE (face.getRed(), 0x32);

    // At 1 the top edge runs from 22 to 78 (the left edge passes x 20 at y 40); at 0 it runs
    // from 10 to 90, so (13, 40) is on the plate only at 0.
    EXPECT_EQ (atTop.getPixelAt (13, 40).getAlpha(), 0);
    EXPECT_EQ (atBottom.getPixelAt (13, 40).getAlpha(), 0xff);
}

//==============================================================================

TEST_F (Looks, PopupsGoIntoTheParentTheOptionsNameWhileItLives)
{
    ForcePopupsInParentWindow popups;
    auto parent = std::make_unique<juce::Component>();
    juce::Component target;

    const auto withParent = juce::PopupMenu::Options().withParentComponent (parent.get());
    // An explicit parent in the options is returned as is.
    EXPECT_EQ (popups.getParentComponentForMenuOptions (withParent), parent.get());

    // Options with only a target component name no parent, so the lookup gives nullptr.
    EXPECT_EQ (popups.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&target)),
               nullptr);

    parent.reset();
    // The same options object, after its parent is destroyed, must give nullptr rather than a
    // dangling pointer.
    EXPECT_EQ (popups.getParentComponentForMenuOptions (withParent), nullptr);
}
} // namespace
