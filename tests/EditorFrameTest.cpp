// The editor's frame: the scaled design canvas, the panels' places on it, the "Midi Panic" button,
// the on-screen keyboard's looks, the tab bar and the version text, seen in snapshots.
#include "engine/EngineView.h"
#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/OstrelAudioProcessorEditor.h"
#include "ui/Resources.h"

#include <memory>
#include <string>

namespace
{
using velmarin::test::click;
using velmarin::test::findComponent;
using velmarin::test::isNear;

const juce::Colour editorBackground{ 0xff3e3937 };
const juce::Colour frontTabFill{ 0xff271813 };
const juce::Colour tabPlate{ 0xff3e3937 };
const juce::Colour tabPlateOver{ 0xff484341 };
const juce::Colour tabBarFill{ 0xff2c2827 };
const juce::Colour versionGrey{ 0xffa0a0a0 };

class EditorFrame : public velmarin::test::GuiTest
{
protected:
    std::unique_ptr<OstrelAudioProcessor> processor = velmarin::test::makeProcessor (48000.0, 64);
    std::unique_ptr<OstrelAudioProcessorEditor> editor = std::make_unique<OstrelAudioProcessorEditor> (*processor);

    /** The design canvas: the editor's child that holds the keyboard. */
    juce::Component& canvas()
    {
        auto* keyboard = findComponent<UserMidiKeyboardComponent> (*editor);
        EXPECT_NE (keyboard, nullptr);
        return *keyboard->getParentComponent();
    }

    juce::TabbedComponent& tabs() { return *findComponent<juce::TabbedComponent> (*editor); }
    UserMidiKeyboardComponent& keyboard() { return *findComponent<UserMidiKeyboardComponent> (*editor); }

    juce::TextButton& panicButton()
    {
        return *findComponent<juce::TextButton> (*editor, [] (const juce::TextButton& b)
                                                 { return b.getName() == "Midi Panic"; });
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};

TEST_F (EditorFrame, OpensAtTheDesignSizeWithItsPanelsAtTheirPlacesOnTheCanvas)
{
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 825);
    EXPECT_TRUE (editor->isResizable());

    auto& c = canvas();
    EXPECT_EQ (c.getParentComponent(), editor.get());
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 0, 1100, 825));

    // Children of the canvas in the order they were added, at their design-unit bounds.
    struct Place
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Place places[] = { { &keyboard(), { 0, 584, 1100, 241 } },
                             { &tabs(), { 0, 0, 800, 574 } },
                             { &panicButton(), { 810, 38, 135, 50 } },
                             { findComponent<ComponentTweak> (*editor), { 800, 103, 300, 471 } },
                             { findComponent<MyLink> (*editor), { 955, 23, 135, 80 } } };
    ASSERT_EQ (c.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_NE (places[i].component, nullptr);
        EXPECT_EQ (c.getChildComponent (i), places[i].component);
        EXPECT_EQ (places[i].component->getBounds(), places[i].bounds);
        EXPECT_TRUE (places[i].component->isVisible());
    }

    // The two pages, shown by the tab component but owned by the editor; "Organ" in front.
    auto& t = tabs();
    ASSERT_EQ (t.getNumTabs(), 2);
    EXPECT_EQ (t.getTabNames(), juce::StringArray ({ "Organ", "Effect" }));
    EXPECT_NE (dynamic_cast<MainBoard*> (t.getTabContentComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<ComponentEffects*> (t.getTabContentComponent (1)), nullptr);
    EXPECT_EQ (t.getCurrentTabIndex(), 0);
    EXPECT_EQ (t.getTabBarDepth(), 50);
}

TEST_F (EditorFrame, DefaultFaceIsRobotoMediumOnceTheFontIsCompiledIn)
{
    if (velmarin::resources::bytes (velmarin::resources::Font::robotoMedium).size == 0)
        GTEST_SKIP() << "Roboto Medium is not compiled in";
    auto face = juce::Font().getTypefacePtr();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Roboto");
    EXPECT_EQ (face->getStyle(), "Medium");
}

struct CanvasCase
{
    int width, height;
    float scale, x, y; ///< expected scale and offset of the canvas
};

class CanvasTransform : public EditorFrame, public ::testing::WithParamInterface<CanvasCase>
{
};

TEST_P (CanvasTransform, ScalesTheCanvasAsAWholeAndCentresIt)
{
    const auto c = GetParam();
    editor->setSize (c.width, c.height);

    auto& canvasComponent = canvas();
    EXPECT_EQ (canvasComponent.getBounds(), juce::Rectangle<int> (0, 0, 1100, 825)); // only the transform changes
    const auto t = canvasComponent.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, c.scale);
    EXPECT_FLOAT_EQ (t.mat11, c.scale);
    EXPECT_EQ (t.mat01, 0.0f);
    EXPECT_EQ (t.mat10, 0.0f);
    EXPECT_FLOAT_EQ (t.mat02, c.x);
    EXPECT_FLOAT_EQ (t.mat12, c.y);

    // Panels keep their design-unit bounds; the keyboard's keys keep their width on the canvas.
    EXPECT_EQ (keyboard().getBounds(), juce::Rectangle<int> (0, 584, 1100, 241));
    EXPECT_EQ (keyboard().getKeyWidth(), 73.0f);

    // The corner resizer follows the editor's corner, unscaled and above the canvas.
    auto* corner = findComponent<juce::ResizableCornerComponent> (*editor);
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (c.width - 18, c.height - 18, 18, 18));
    EXPECT_GT (editor->getIndexOfChildComponent (corner), editor->getIndexOfChildComponent (&canvasComponent));
}

// 1650 x 1000: the canvas is 1333.33 wide, cut to 1333 before centring, so it sits half a pixel in.
INSTANTIATE_TEST_SUITE_P (Sizes, CanvasTransform,
                          ::testing::Values (CanvasCase{ 1100, 825, 1.0f, 0.0f, 0.0f },
                                             CanvasCase{ 2200, 825, 1.0f, 550.0f, 0.0f },
                                             CanvasCase{ 1000, 1000, 1000.0f / 1100.0f, 0.0f, 125.0f },
                                             CanvasCase{ 300, 300, 0.4f, -70.0f, -15.0f },
                                             CanvasCase{ 1650, 1000, 1000.0f / 825.0f, 158.5f, 0.0f }),
                          [] (const auto& info)
                          { return std::to_string (info.param.width) + "x" + std::to_string (info.param.height); });

TEST_F (EditorFrame, PanicSendsEveryVoiceIntoFastReleaseAtTheNextBlockAndKeepsTheKeysHeld)
{
    const EngineView engine (*processor);
    const auto sounding = [&engine] (VoicePool pool)
    {
        int n = 0;
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
            n += (engine.voice (pool, k).active && engine.voice (pool, k).stage != EnvelopeStage::release) ? 1 : 0;
        return n;
    };

    // Hold a chord-zone key (below the split at 65) and a melody key on the on-screen keyboard.
    processor->keyboardState.noteOn (1, 60, 0.8f);
    processor->keyboardState.noteOn (1, 72, 0.8f);
    velmarin::test::runBlock (*processor, 64);
    ASSERT_EQ (sounding (VoicePool::melody), 1);
    ASSERT_EQ (sounding (VoicePool::chord), 4);
    ASSERT_EQ (engine.numHeldChordNotes(), 1);

    click (panicButton());

    // The click only posts the request: nothing of the engine has changed yet.
    EXPECT_EQ (engine.pendingRequests(), EngineHandOver::panicRequest);
    EXPECT_EQ (sounding (VoicePool::melody), 1);
    EXPECT_EQ (sounding (VoicePool::chord), 4);
    EXPECT_EQ (engine.numHeldChordNotes(), 1);

    velmarin::test::runBlock (*processor, 64);

    EXPECT_EQ (engine.pendingRequests(), 0u);
    for (auto pool : { VoicePool::melody, VoicePool::chord })
        for (int k = 0; k < EngineView::voicesPerPool; ++k)
        {
            SCOPED_TRACE (k);
            EXPECT_EQ (engine.voice (pool, k).stage, EnvelopeStage::release);
            EXPECT_TRUE (engine.voice (pool, k).fastRelease);
        }
    EXPECT_EQ (engine.numHeldChordNotes(), 0);

    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 72));
}

TEST_F (EditorFrame, SnapshotShowsTheTabBarThePanicPlateTheKeyboardAndTheVersion)
{
    processor->keyboardState.noteOn (1, 50, 1.0f); // D3, the second white key shown
    const auto image = snapshot();
    velmarin::test::writeSnapshot (image, "editor-1100x825");
    const auto at = [&image] (int x, int y) { return image.getPixelAt (x, y); };

    // Tab bar: the front tab ("Organ", 0 to 112) is filled to its edges; the background tab
    // ("Effect", 113 to 225) has a plate from y 6 to 48 with the bar's colour in the 6-pixel strip
    // above and the 2-pixel strip below it.
    for (auto p : { juce::Point<int> (1, 0), juce::Point<int> (110, 49), juce::Point<int> (5, 30) })
        EXPECT_TRUE (isNear (at (p.x, p.y), frontTabFill)) << p.toString();
    for (int y : { 0, 5, 48, 49 })
        EXPECT_TRUE (isNear (at (195, y), tabBarFill)) << y;
    for (int y : { 6, 20, 47 })
        EXPECT_TRUE (isNear (at (195, y), tabPlate)) << y;
    EXPECT_TRUE (isNear (at (400, 25), tabBarFill));

    // Keyboard (canvas y 584): 20-pixel scroll buttons either side, their arrows at JUCE's idle
    // 40 % over the button colour; the keys from C (note 48) at x 0, partly under the left
    // button; a white key is 73 wide and a black key 120.5 long.
    const int top = 584;
    EXPECT_TRUE (isNear (at (2, top + 5), juce::Colour (0xff0a0a0a)));
    EXPECT_TRUE (isNear (at (1097, top + 235), juce::Colour (0xff0a0a0a)));
    const auto idleArrow = juce::Colour (0xff0a0a0a).overlaidWith (juce::Colour (0xffffedd4).withAlpha (0.4f));
    EXPECT_FALSE (velmarin::test::boundsOfPixels (image, { 0, top, 20, 241 },
                                                  [&] (juce::Colour c) { return isNear (c, idleArrow, 3); })
                      .isEmpty());
    EXPECT_TRUE (isNear (at (36, top + 200), juce::Colour (0xffeae8eb)));  // C, below the black keys
    EXPECT_TRUE (isNear (at (109, top + 200), juce::Colour (0xfff5ce93))); // D held
    EXPECT_TRUE (isNear (at (182, top + 200), juce::Colour (0xffeae8eb))); // E
    EXPECT_TRUE (isNear (at (60, top + 118), juce::Colour (0xff100c0b)));  // C#'s rim, near its end
    EXPECT_TRUE (isNear (at (60, top + 123), juce::Colour (0xffeae8eb)));  // past the black key's 120.5
    EXPECT_LT (at (200, top).getBrightness(), 0.25f);                      // the shadow along the top of E
    EXPECT_TRUE (isNear (at (200, top + 6), juce::Colour (0xffeae8eb)));   // ... only 5 pixels deep

    // Version text: grey, top-right in (width - 130, 10, 100, 20); above the link's logo (y 28).
    const auto grey = [] (juce::Colour c) { return isNear (c, versionGrey, 40) && c.getRed() > 0x70; };
    const auto text = velmarin::test::boundsOfPixels (image, { 800, 0, 300, 28 }, grey);
    EXPECT_GE (text.getX(), 1100 - 130);
    EXPECT_LE (text.getRight(), 1100 - 30);
    EXPECT_GE (text.getRight(), 1100 - 34);
    EXPECT_GE (text.getY(), 10);
    EXPECT_LE (text.getBottom(), 26);
}

TEST_F (EditorFrame, VersionTextKeepsItsPlaceUnscaledAtTwiceTheWidth)
{
    editor->setSize (2200, 825); // the canvas is centred from 550 to 1650; the text sits right of it
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    velmarin::test::writeSnapshot (image, "editor-2200x825");

    const auto grey = [] (juce::Colour c) { return isNear (c, versionGrey, 40) && c.getRed() > 0x70; };
    const auto text = velmarin::test::boundsOfPixels (image, { 1650, 0, 550, 40 }, grey);
    EXPECT_GE (text.getX(), 2200 - 130);
    EXPECT_LE (text.getRight(), 2200 - 30);
    EXPECT_GE (text.getRight(), 2200 - 34);
    EXPECT_GE (text.getY(), 10);
    EXPECT_LE (text.getBottom(), 26);

    // Letter-boxing shows the editor's background on either side of the canvas.
    EXPECT_TRUE (isNear (image.getPixelAt (100, 400), editorBackground));
    EXPECT_TRUE (isNear (image.getPixelAt (2100, 400), editorBackground));
}

TEST_F (EditorFrame, PanicPlateLightensUnderTheMouseAndFrontTabFollowsTheSelection)
{
    panicButton().setState (juce::Button::buttonOver);
    tabs().setCurrentTabIndex (1);
    const auto image = snapshot();
    velmarin::test::writeSnapshot (image, "editor-effect-page");

    // The panic plate covers the button (810, 38, 135, 50) to its edges.
    for (auto p : { juce::Point<int> (810, 38), juce::Point<int> (944, 87), juce::Point<int> (812, 84) })
        EXPECT_TRUE (isNear (image.getPixelAt (p.x, p.y), tabPlateOver)) << p.toString();
    EXPECT_TRUE (isNear (image.getPixelAt (809, 60), editorBackground));

    // "Effect" (113 to 225) is now in front and fills its whole rectangle; "Organ" shows its
    // plate with the bar's 6-pixel strip above.
    for (auto p : { juce::Point<int> (113, 0), juce::Point<int> (224, 49), juce::Point<int> (150, 2) })
        EXPECT_TRUE (isNear (image.getPixelAt (p.x, p.y), frontTabFill)) << p.toString();
    EXPECT_TRUE (isNear (image.getPixelAt (5, 3), tabBarFill));
    EXPECT_TRUE (isNear (image.getPixelAt (5, 20), tabPlate));
}
} // namespace
