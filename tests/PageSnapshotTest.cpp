// Snapshots of the two pages for people to look at (build/snapshots), and what a player must see
// on them.

#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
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
