// Snapshots of the two pages for people to look at (build/snapshots), and what a player must see
// on them.

#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/OstrelAudioProcessorEditor.h"
#include "ui/Resources.h"
#include "ui/pages/ComponentEffects.h"
#include "ui/pages/MainBoard.h"

#include <gtest/gtest.h>

using namespace velmarin::test;

namespace
{
juce::Image snapshotAfterTick (juce::Component& page)
{
    for (auto* c : juce::Array<juce::Component*> (&page, page.getChildComponent (0), page.getChildComponent (1),
                                                  page.getChildComponent (2), page.getChildComponent (3)))
        if (auto* timer = dynamic_cast<juce::Timer*> (c))
            timer->timerCallback();
    return page.createComponentSnapshot (page.getLocalBounds(), false);
}
} // namespace

using PageSnapshot = GuiTest;

TEST_F (PageSnapshot, BothPagesAtTheSizeTheTabsGiveThem)
{
    auto processor = makeProcessor (48000.0, 512, false);
    setParameter (*processor, "REVERB_reverbon", 1.0f);
    setParameter (*processor, "TREM_stereo", 1.0f);
    setParameter (*processor, "EQ_low", 3.0f);

    MainBoard organ (processor.get());
    organ.setSize (800, 524);
    const auto organImage = snapshotAfterTick (organ);
    EXPECT_TRUE (writeSnapshot (organImage, "page-organ").existsAsFile());

    ComponentEffects effects (*processor);
    effects.setSize (800, 524);
    const auto effectImage = snapshotAfterTick (effects);
    EXPECT_TRUE (writeSnapshot (effectImage, "page-effect").existsAsFile());

    if (velmarin::resources::bytes (velmarin::resources::Shape::plate).size == 0)
        GTEST_SKIP() << "the title plate shape is not compiled in";
    // The reverb plate is red, the others dark: pixels inside the diamond, between its edge and
    // its outline, above and below the title.
    for (int y : { 6, 33 })
    {
        EXPECT_EQ (effectImage.getPixelAt (400 + 100, y).getARGB(), 0xffeb1e1eu) << y;
        for (int x : { 0, 200, 600 })
            EXPECT_EQ (effectImage.getPixelAt (x + 100, y).getARGB(), 0xff271813u) << x << ", " << y;
    }
}

TEST_F (PageSnapshot, TheWholeEditorWithEachPageInFront)
{
    auto processor = makeProcessor (48000.0, 512, false);
    setParameter (*processor, "REVERB_reverbon", 1.0f);
    OstrelAudioProcessorEditor editor (*processor);
    editor.setSize (1100, 825);
    auto* tabs = findComponent<juce::TabbedComponent> (editor);
    ASSERT_NE (tabs, nullptr);
    // Only the page in front is in the component tree; the tabs hold both.
    auto* organ = dynamic_cast<MainBoard*> (tabs->getTabContentComponent (0));
    auto* effects = dynamic_cast<ComponentEffects*> (tabs->getTabContentComponent (1));
    ASSERT_TRUE (organ != nullptr && effects != nullptr);

    organ->timerCallback();
    for (auto* strip : effects->getChildren())
        dynamic_cast<juce::Timer&> (*strip).timerCallback();

    struct Case
    {
        int tab;
        juce::Component* front;
        juce::Component* back;
        const char* name;
    };
    for (const auto& c : { Case{ 0, organ, effects, "editor-organ" }, Case{ 1, effects, organ, "editor-effect" } })
    {
        tabs->setCurrentTabIndex (c.tab);
        // Off the desktop nothing is "showing": in front means in the tree and visible.
        const auto inFront = [tabs] (juce::Component* page)
        { return page->getParentComponent() == tabs && page->isVisible(); };
        EXPECT_TRUE (inFront (c.front)) << c.name;
        EXPECT_FALSE (inFront (c.back)) << c.name;
        ASSERT_EQ (tabs->getCurrentTabName(), c.tab == 0 ? "Organ" : "Effect");
        EXPECT_EQ (c.front->getBounds().getWidth(), 800) << c.name;
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true);
        EXPECT_TRUE (writeSnapshot (image, c.name).existsAsFile());
        // The reverb strip's title plate is red on the canvas only while the "Effect" page is
        // in front: the page starts 50 below the canvas top, under the tab bar.
        const bool red = image.getPixelAt (400 + 100, 50 + 6) == juce::Colour (0xffeb1e1e);
        EXPECT_EQ (red, c.tab == 1) << c.name;
    }
}
