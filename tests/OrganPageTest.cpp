// The "Organ" page: two faders at fixed places, drawn by the fader look, writing and polling
// MAIN_mainout and CHORD_volume.

#include "tests/FakeMouse.h"
#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/Resources.h"
#include "ui/pages/MainBoard.h"

#include <gtest/gtest.h>

using namespace velmarin::test;

namespace
{
// Finds the page's direct child with this component ID and casts it to a slider; the failed
// expectation carries the ID so a renamed fader is reported by name.
juce::Slider& fader (juce::Component& page, const juce::String& id)
{
    auto* slider = dynamic_cast<juce::Slider*> (page.findChildWithID (id));
    EXPECT_NE (slider, nullptr) << id;
    return *slider;
}

// Members are built in declaration order: the processor before the page that takes its pointer,
// and the page before the two fader lookups that search its children. Reordering them would look
// up faders on a page that does not exist yet.
class OrganPage : public GuiTest
{
protected:
    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor (48000.0, 512, false);
    std::unique_ptr<MainBoard> page = std::make_unique<MainBoard> (processor.get());
    juce::Slider& mainFader = fader (*page, "mainVolume");
    juce::Slider& chordFader = fader (*page, "chordVolume");

    // The faders are looked up before this size is set, so the lookup does not depend on layout.
    OrganPage() { page->setSize (800, 524); }
    // Calls the page's timer callback directly, so each test decides exactly when parameters are
    // polled, without a running message loop.
    void tick() { page->timerCallback(); }
};
} // namespace

// The same bounds hold at 300 x 20, a page smaller than the faders' own positions, so the layout
// ignores the page size entirely.
TEST_F (OrganPage, FadersKeepTheirFixedPlacesAtAnyPageSize)
{
    for (auto size : { juce::Point<int> (800, 524), juce::Point<int> (1100, 825), juce::Point<int> (300, 20) })
    {
        page->setSize (size.x, size.y);
        EXPECT_EQ (mainFader.getBounds(), juce::Rectangle<int> (530, 10, 140, 40));
        EXPECT_EQ (chordFader.getBounds(), juce::Rectangle<int> (130, 10, 140, 40));
    }
    EXPECT_TRUE (mainFader.isVisible() && chordFader.isVisible());
    EXPECT_EQ (mainFader.getSliderStyle(), juce::Slider::LinearHorizontal);
}

// The thumb margin is 6 pixels at each end: width 140 gives slider bounds from x 6, 128 wide.
// Narrower widths are pinned down too: width 10 gives x 4 and width 0 gives x -6, both 0 wide. The
// bounds are local, so the slider's position at x 100 does not show.
TEST_F (OrganPage, FaderLayoutLeavesSixPixelsAtEachEndForTheThumb)
{
    struct Case
    {
        int width, x, sliderWidth;
    };
    ToogleLookAndFeel look;
    juce::Slider slider;
    for (const auto c : { Case{ 140, 6, 128 }, Case{ 10, 4, 0 }, Case{ 0, -6, 0 } })
    {
        slider.setBounds (100, 10, c.width, 40);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds.getX(), c.x) << c.width;
        EXPECT_EQ (layout.sliderBounds.getWidth(), c.sliderWidth) << c.width;
        EXPECT_EQ (layout.sliderBounds.getHeight(), 40) << c.width;
        EXPECT_TRUE (layout.textBoxBounds.isEmpty()) << c.width;
    }
}

// Each case gets a fresh counter. A move must write only its own parameter, exactly once, and
// without a begin or end gesture.
TEST_F (OrganPage, AFaderMoveWritesItsParameterAndNotifiesOnce)
{
    struct Case
    {
        juce::Slider* fader;
        juce::AudioParameterFloat* parameter;
        juce::AudioParameterFloat* other;
    };
    for (const auto c : { Case{ &mainFader, processor->MAIN_mainout, processor->CHORD_volume },
                          Case{ &chordFader, processor->CHORD_volume, processor->MAIN_mainout } })
    {
        ParameterChangeCounter counter (*processor);
        const float otherBefore = c.other->get();
        c.fader->setValue (0.35, juce::sendNotificationSync);
        EXPECT_NEAR (c.parameter->get(), 0.35f, 1e-6f) << c.fader->getComponentID();
        EXPECT_EQ (counter.count (c.parameter), 1) << c.fader->getComponentID();
        EXPECT_EQ (counter.total(), 1);
        EXPECT_EQ (c.other->get(), otherBefore);
        EXPECT_EQ (counter.gestures, 0);
    }
}

// The callback still runs because the fader moves from 0 to 0.5. It must compare against the
// stored parameter and skip the write when they are equal.
TEST_F (OrganPage, AFaderValueEqualToItsParameterWritesNothing)
{
    setParameter (*processor, "MAIN_mainout", 0.5f);
    ParameterChangeCounter counter (*processor);
    mainFader.setValue (0.5, juce::sendNotificationSync); // the fader still stood at 0: its callback runs
    EXPECT_EQ (counter.total(), 0);
    EXPECT_EQ (processor->MAIN_mainout->get(), 0.5f);
}

// The counters are made after the parameters are set, so only the ticks are measured. A tick must
// copy values into the faders without firing slider callbacks or parameter writes, including a
// second tick with nothing new.
TEST_F (OrganPage, TheTimerShowsParametersAndNeverWrites)
{
    EXPECT_EQ (mainFader.getValue(), 0.0); // until the first tick
    setParameter (*processor, "MAIN_mainout", 0.25f);
    setParameter (*processor, "CHORD_volume", 0.75f);
    ParameterChangeCounter counter (*processor);
    ControlCallbackCounter callbacks (*page);
    tick();
    EXPECT_EQ (mainFader.getValue(), 0.25);
    EXPECT_EQ (chordFader.getValue(), 0.75);
    tick();
    EXPECT_EQ (counter.total(), 0);
    EXPECT_EQ (callbacks.callbacks, 0);
}

// The fake mouse host routes synthetic mouse events into the page. While the mouse is over the
// chord fader, ticks leave it alone while the main fader still follows its parameter.
TEST_F (OrganPage, AFaderUnderTheMouseOrDraggedIsNotOverwritten)
{
    FakeMouseHost host (*page);
    tick();
    const auto overChord = chordFader.getBounds().getCentre().toFloat();
    host.moveTo (overChord);
    ASSERT_TRUE (chordFader.isMouseOverOrDragging());

    const double before = chordFader.getValue();
    setParameter (*processor, "CHORD_volume", 0.75f);
    setParameter (*processor, "MAIN_mainout", 0.25f);
    tick();
    EXPECT_EQ (chordFader.getValue(), before) << "under the mouse: keeps the player's value";
    EXPECT_EQ (mainFader.getValue(), 0.25) << "the other fader still follows";

    // A real drag: the fader follows the mouse, and each move is one write.
    ParameterChangeCounter counter (*processor);
    host.press (overChord);
    host.dragTo (overChord + juce::Point<float> (20.0f, 0.0f));
    const auto dragged = chordFader.getValue();
    EXPECT_NE (dragged, 0.75);
    // The slider holds a double and the parameter a float, so they are compared within 0.006.
    EXPECT_NEAR (processor->CHORD_volume->get(), (float)dragged, 0.006f);
    const int writes = counter.count (processor->CHORD_volume);
    EXPECT_GE (writes, 1);
    setParameter (*processor, "CHORD_volume", 0.1f); // a controller moves it while dragging
    tick();
    EXPECT_EQ (chordFader.getValue(), dragged);
    // Dragging 200 pixels right, past the fader's end, clamps the value to its maximum of 1.0. The
    // controller's value of 0.1 is still ignored.
    host.dragTo (overChord + juce::Point<float> (200.0f, 0.0f)); // dragging on, off the fader
    tick();
    EXPECT_EQ (chordFader.getValue(), 1.0);
    host.release (overChord + juce::Point<float> (200.0f, 0.0f));
    EXPECT_EQ (counter.gestures, 0);

    // The point (400, 300) lies below both faders (each ends at y 50), so the chord fader is
    // released from the hover rule and resyncs on the next tick.
    host.moveTo ({ 400.0f, 300.0f });
    ASSERT_FALSE (chordFader.isMouseOverOrDragging());
    tick();
    EXPECT_EQ (chordFader.getValue(), (double)processor->CHORD_volume->get()) << "the first tick after leaving";
}

TEST_F (OrganPage, FaderCaptionIsMainVolumeOnlyForTheExactId)
{
    // The caption band (0, 0, 140, 17) of faders drawn with different IDs: compared as pixels.
    ToogleLookAndFeel look;
    // Renders only the top 17 rows of a 140 x 40 fader drawn with the look. The look is detached
    // before the slider is destroyed.
    auto caption = [&look] (const juce::String& id)
    {
        juce::Slider slider;
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setLookAndFeel (&look);
        slider.setComponentID (id);
        slider.setBounds (0, 0, 140, 40);
        auto image = slider.createComponentSnapshot ({ 0, 0, 140, 17 }, false);
        slider.setLookAndFeel (nullptr);
        return image;
    };
    // Compares using the first image's size; every image here comes from the same 140 x 17 area.
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const auto mainCaption = caption ("mainVolume");
    const auto chordCaption = caption ("chordVolume");
    ASSERT_FALSE (same (mainCaption, chordCaption));
    // Case changes, an empty ID and a trailing space must all draw the chord caption, so the match
    // on "mainVolume" is exact.
    for (const auto* id : { "MainVolume", "mainvolume", "", "mainVolume " })
    {
        EXPECT_TRUE (same (caption (id), chordCaption)) << '"' << id << '"';
    }
}

TEST_F (OrganPage, TrackAndThumbStandAtTheBottomOfTheFader)
{
    // Writes the parameter directly, then ticks so the fader shows 0 before it is drawn.
    processor->MAIN_mainout->operator= (0.0f);
    tick();
    const auto image = mainFader.createComponentSnapshot (mainFader.getLocalBounds(), false);
    // Track: 6 high from y 25, colour 0xff141414, from x 6 to 134 (ends rounded).
    EXPECT_EQ (image.getPixelAt (70, 27).getARGB(), 0xff141414u);
    EXPECT_EQ (image.getPixelAt (70, 22).getAlpha(), 0) << "above the track, below the caption: nothing";
    EXPECT_EQ (image.getPixelAt (70, 33).getAlpha(), 0);
    // Caption text in the upper band.
    bool captionInk = false;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 140; ++x)
            captionInk = captionInk || image.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_TRUE (captionInk);
}

// The watcher finds both faders on the page's look. After the page is destroyed, both must be
// deleted and neither may still hold that look when it goes.
TEST_F (OrganPage, DestroyingThePageLeavesNoFaderOnItsLook)
{
    LookDetachWatcher watcher (*page);
    ASSERT_EQ (watcher.watched(), 2);
    page.reset();
    EXPECT_EQ (watcher.deletedStillOnOwnLook, 0);
    EXPECT_EQ (watcher.deleted, 2);
}

namespace
{
/** Opaque pixels of the image inside the rectangle, and in the image as a whole. */
struct Coverage
{
    int inside = 0, total = 0;
};

// A pixel counts as opaque above alpha 128, so faint anti-aliased edges do not count. With an
// empty area, inside stays 0 and only the total matters.
Coverage coverage (const juce::Image& image, juce::Rectangle<int> area)
{
    Coverage c;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                ++c.total;
                c.inside += area.contains (x, y) ? 1 : 0;
            }
    return c;
}
} // namespace

// The needle box is grown by 1 to allow for anti-aliasing. It must hold at least the needle's own
// pixel count, and no opaque pixel may fall outside it. For example, 0.25 is a quarter turn: the
// needle runs right from (30, 60.5) and is checked inside (29, 59, 12, 3).
TEST_F (OrganPage, RotaryNeedlePointsFromThePivotInTheSlidersDirection)
{
    // Rotary range 0 to 2 pi, so the position is the angle over 2 pi.
    struct Case
    {
        float position;
        juce::Rectangle<int> needle; // pixels the needle covers, from the geometry given for it
    };
    ToogleLookAndFeel look;
    juce::Slider slider;
    for (const auto c : { Case{ 0.0f, { 26, 50, 2, 7 } },   // up: (27, 57.5) to (27, 49.5)
                          Case{ 0.25f, { 30, 60, 10, 1 } }, // right: (30, 60.5) to (40.5, 60.5)
                          Case{ 0.5f, { 26, 64, 2, 7 } } }) // down: (27, 63.5) to (27, 71.5)
    {
        juce::Image image (juce::Image::ARGB, 80, 80, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        look.drawRotarySlider (g, 0, 0, 80, 80, c.position, 0.0f, juce::MathConstants<float>::twoPi, slider);
        const auto cover = coverage (image, c.needle.expanded (1));
        EXPECT_GE (cover.inside, c.needle.getWidth() * c.needle.getHeight()) << c.position;
        EXPECT_EQ (cover.inside, cover.total) << c.position;
    }
}

// Both the over and the down state are checked. The opaque count and the any-alpha scan together
// require not even a faint pixel to be drawn.
TEST_F (OrganPage, ButtonsDrawnWithTheFaderLookAreInvisible)
{
    ToogleLookAndFeel look;
    juce::TextButton button ("Visible?");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 120, 40);
    for (bool down : { false, true })
    {
        button.setState (down ? juce::Button::buttonDown : juce::Button::buttonOver);
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        EXPECT_EQ (coverage (image, {}).total, 0) << down;
        bool anyInk = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                anyInk = anyInk || image.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_FALSE (anyInk) << down;
    }
    button.setLookAndFeel (nullptr);
}

// Skipped when the thumb picture has no bytes. The thumb is 12 pixels wide, so at 0 it starts at x
// 0 and at 1 at x 128, centring it on x 6 and x 134, the ends of the 128-pixel layout.
TEST_F (OrganPage, TheThumbIsCentredOnTheFaderPositionAtBothEnds)
{
    if (velmarin::resources::bytes (velmarin::resources::Picture::faderThumb).size == 0)
        GTEST_SKIP() << "the fader thumb is not compiled in";
    // Rows 18 to 24 hold only the thumb (the caption ends at 17, the track starts at 25).
    for (const auto& [value, expectedLeft] : { std::pair{ 0.0f, 0 }, std::pair{ 1.0f, 128 } })
    {
        processor->MAIN_mainout->operator= (value);
        tick();
        const auto image =
            mainFader.createComponentSnapshot (mainFader.getLocalBounds(), false).getClippedImage ({ 0, 18, 140, 7 });
        const auto cover = coverage (image, { expectedLeft, 0, 12, 7 });
        EXPECT_GT (cover.inside, 0) << value;
        EXPECT_EQ (cover.inside, cover.total) << value;
    }
}

// The host counts repaints. Once the first tick has settled the faders, further ticks with
// unchanged parameters must add none, while a real change must add at least one.
TEST_F (OrganPage, ATickThatChangesNothingRepaintsNothing)
{
    FakeMouseHost host (*page);
    tick();
    const int settled = host.repaints();
    tick();
    tick();
    EXPECT_EQ (host.repaints(), settled);

    setParameter (*processor, "MAIN_mainout", 0.1f);
    tick();
    EXPECT_GT (host.repaints(), settled);
}
