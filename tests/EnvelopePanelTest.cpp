// The envelope panel: its columns, the reset that touches only what changed, polling, and what
// its bars and button look like.

#include "FakeMouse.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "ui/EditorConstants.h"
#include "ui/looks/ADSRLandF.h"
#include "ui/panels/ComponentADSR.h"

#include <array>

namespace velmarin::test
{
namespace
{
class EnvelopePanelTest : public GuiTest
{
protected:
    std::unique_ptr<ComponentADSR> makePanel()
    {
        return std::make_unique<ComponentADSR> (processor->ADSR_attack_high, processor->ADSR_release_high,
                                                processor->ADSR_decay_high, processor->ADSR_sustain_high, "ADSR High");
    }

    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor (48000.0, 512, false);
};

/** The four sliders in child order, which is the screen order A, D, S, R. */
std::vector<juce::Slider*> slidersOf (ComponentADSR& panel)
{
    return childrenOfType<juce::Slider> (panel);
}

/** Whether the slider shows the parameter's value exactly (the float widened to double). */
bool shows (juce::Slider* slider, juce::AudioParameterFloat* parameter)
{
    return slider->getValue() == static_cast<double> (parameter->get());
}

juce::Image snapshotOnBackground (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (ui::colours::background);
    component.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST_F (EnvelopePanelTest, ColumnsShareTheWidthInTruncatedQuarters)
{
    struct Case
    {
        int width;
        std::array<int, 4> x;
        int columnWidth;
    } cases[] = {
        { 278, { 0, 72, 144, 216 }, 62 }, { 279, { 0, 72, 144, 216 }, 62 }, { 280, { 0, 72, 144, 216 }, 62 },
        { 281, { 0, 72, 144, 216 }, 62 }, { 27, { 0, 10, 20, 30 }, 0 },     { 30, { 0, 10, 20, 30 }, 0 },
        { 33, { 0, 10, 20, 30 }, 0 },
    };
    auto panel = makePanel();
    for (const auto& c : cases)
    {
        panel->setSize (c.width, 220);
        const auto sliders = slidersOf (*panel);
        ASSERT_EQ (sliders.size(), 4u);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (sliders[static_cast<size_t> (k)]->getBounds(),
                       juce::Rectangle<int> (c.x[k], 30, c.columnWidth, 160))
                << "width " << c.width << " column " << k;
        auto* reset = findButton (*panel, "Reset to default");
        ASSERT_NE (reset, nullptr);
        EXPECT_EQ (reset->getBounds(), juce::Rectangle<int> (0, 0, 50, 20));
    }
}

TEST_F (EnvelopePanelTest, ResetWritesEachDefaultAndNotifiesOnlyWhatChanged)
{
    struct Case
    {
        const char* what;
        float attack, decay, sustain, release;
        std::array<int, 4> notifications; // attack, decay, sustain, release
    } cases[] = {
        { "all at their defaults", 0.0f, 0.0f, 1.0f, 0.01f, { 0, 0, 0, 0 } },
        { "only sustain moved", 0.0f, 0.0f, 0.4f, 0.01f, { 0, 0, 1, 0 } },
        { "all moved", 0.3f, 0.5f, 0.2f, 0.7f, { 1, 1, 1, 1 } },
    };
    auto panel = makePanel();
    auto* reset = findButton (*panel, "Reset to default");
    ASSERT_NE (reset, nullptr);
    for (const auto& c : cases)
    {
        setParameter (*processor, "ADSR_attack_high", c.attack);
        setParameter (*processor, "ADSR_decay_high", c.decay);
        setParameter (*processor, "ADSR_sustain_high", c.sustain);
        setParameter (*processor, "ADSR_release_high", c.release);
        ParameterChangeCounter counter (*processor);
        click (*reset);

        EXPECT_EQ (processor->ADSR_attack_high->get(), 0.0f) << c.what;
        EXPECT_EQ (processor->ADSR_decay_high->get(), 0.0f) << c.what;
        EXPECT_EQ (processor->ADSR_sustain_high->get(), 1.0f) << c.what;
        EXPECT_FLOAT_EQ (processor->ADSR_release_high->get(), 0.01f) << c.what;
        EXPECT_EQ (counter.count (processor->ADSR_attack_high), c.notifications[0]) << c.what;
        EXPECT_EQ (counter.count (processor->ADSR_decay_high), c.notifications[1]) << c.what;
        EXPECT_EQ (counter.count (processor->ADSR_sustain_high), c.notifications[2]) << c.what;
        EXPECT_EQ (counter.count (processor->ADSR_release_high), c.notifications[3]) << c.what;
        EXPECT_EQ (counter.total(), c.notifications[0] + c.notifications[1] + c.notifications[2] + c.notifications[3])
            << c.what;
        EXPECT_EQ (counter.gestures, 0) << c.what;
    }
}

TEST_F (EnvelopePanelTest, SlidersWriteTheirOwnParameterAndFollowChangesFromElsewhere)
{
    auto panel = makePanel();
    panel->setSize (280, 220);
    const auto sliders = slidersOf (*panel);
    ASSERT_EQ (sliders.size(), 4u);

    // Screen order A, D, S, R against the processor's order attack, release, decay, sustain.
    const std::array<juce::AudioParameterFloat*, 4> paired{ processor->ADSR_attack_high, processor->ADSR_decay_high,
                                                            processor->ADSR_sustain_high,
                                                            processor->ADSR_release_high };
    // The parameters hold hundredths; these values are on that grid.
    for (size_t k = 0; k < 4; ++k)
    {
        ParameterChangeCounter counter (*processor);
        sliders[k]->setValue (0.2 + 0.15 * static_cast<double> (k), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (paired[k]->get(), 0.2f + 0.15f * static_cast<float> (k)) << "column " << k;
        EXPECT_EQ (counter.total(), 1) << "column " << k;
    }

    // A controller moves decay: the D bar follows without writing anything back.
    ParameterChangeCounter counter (*processor);
    setParameter (*processor, "ADSR_decay_high", 0.9f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return sliders[1]->getValue() == static_cast<double> (0.9f); }));
    tickEveryTimer (*panel, 3);
    EXPECT_EQ (counter.total(), 1);

    // Release below its range start: the parameter keeps 0.01 and the bar returns to it.
    sliders[3]->setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->ADSR_release_high->get(), 0.01f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shows (sliders[3], processor->ADSR_release_high); }));
}

TEST_F (EnvelopePanelTest, SliderUnderTheMouseOrDraggedKeepsThePlayersValue)
{
    auto panel = makePanel();
    panel->setSize (280, 220);
    const auto sliders = slidersOf (*panel);
    ASSERT_EQ (sliders.size(), 4u);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sliders[2]->getValue() == 1.0; })); // sustain shown
    FakeMouseHost mouse (*panel);

    // Pointing at D: a controller moves decay and sustain; only S follows.
    mouse.moveTo ({ 100.0f, 100.0f });
    ASSERT_TRUE (sliders[1]->isMouseOverOrDragging (true));
    setParameter (*processor, "ADSR_decay_high", 0.8f);
    setParameter (*processor, "ADSR_sustain_high", 0.3f);
    const auto shows = [] (juce::Slider* slider, juce::AudioParameterFloat* parameter)
    { return slider->getValue() == static_cast<double> (parameter->get()); };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shows (sliders[2], processor->ADSR_sustain_high); }));
    tickEveryTimer (*panel, 3);
    EXPECT_EQ (sliders[1]->getValue(), 0.0);

    // Once the mouse is off it, D shows the parameter.
    mouse.moveTo ({ 100.0f, 200.0f }); // the letters band, under no slider
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shows (sliders[1], processor->ADSR_decay_high); }));

    // Dragging R to its foot asks for 0, below release's range: the parameter holds 0.01 while the
    // bar stays where the player holds it, also when the drag leaves the panel.
    mouse.moveTo ({ 240.0f, 100.0f });
    mouse.press ({ 240.0f, 100.0f });
    mouse.dragTo ({ 240.0f, 189.0f });
    mouse.dragTo ({ 240.0f, 400.0f });
    tickEveryTimer (*panel, 3);
    EXPECT_EQ (sliders[3]->getValue(), 0.0);
    EXPECT_FLOAT_EQ (processor->ADSR_release_high->get(), 0.01f);

    mouse.release ({ 240.0f, 400.0f });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shows (sliders[3], processor->ADSR_release_high); }));
}

TEST_F (EnvelopePanelTest, FullBarIsDarkToTheTopAndEmptyBarShowsTheBackground)
{
    setParameter (*processor, "ADSR_attack_high", 1.0f);
    setParameter (*processor, "ADSR_decay_high", 0.0f);
    setParameter (*processor, "ADSR_sustain_high", 0.5f);
    auto panel = makePanel();
    panel->setSize (280, 220);
    const auto sliders = slidersOf (*panel);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sliders[2]->getValue() == 0.5; }));

    const auto image = snapshotOnBackground (*panel);
    writeSnapshot (image, "envelope-panel");

    const auto dark = ui::colours::darkAccent.getARGB();
    const auto background = ui::colours::background.getARGB();
    // Column A (x 0 to 61) at 1: dark from the slider's top (y 30) down.
    EXPECT_EQ (image.getPixelAt (5, 31).getARGB(), dark);
    EXPECT_EQ (image.getPixelAt (5, 120).getARGB(), dark);
    // Column D (x 72 to 133) at 0: no bar anywhere above the value text.
    EXPECT_EQ (image.getPixelAt (77, 31).getARGB(), background);
    EXPECT_EQ (image.getPixelAt (77, 160).getARGB(), background);
    // Column S (x 144 to 205) at one half: background in the upper half, dark in the lower.
    EXPECT_EQ (image.getPixelAt (149, 60).getARGB(), background);
    EXPECT_EQ (image.getPixelAt (149, 150).getARGB(), dark);
    // The reset plate is dark at its left end, away from its text and rounded corners.
    EXPECT_EQ (image.getPixelAt (4, 10).getARGB(), dark);
    // Below the sliders, the letters band has no bar.
    EXPECT_EQ (image.getPixelAt (5, 195).getARGB(), background);

    // The value texts: white pixels in each slider's bottom 20 rows, none above on the empty bar.
    auto whiteIn = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                    return true;
        return false;
    };
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (whiteIn ({ k * 72, 170, 62, 20 })) << "value text of column " << k;
    EXPECT_FALSE (whiteIn ({ 72, 30, 62, 130 }));
    // The title and the letters.
    EXPECT_TRUE (whiteIn ({ 60, 0, 160, 30 }));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (whiteIn ({ k * 72, 190, 62, 30 })) << "letter of column " << k;
}

using EnvelopeLookTest = GuiTest;

TEST_F (EnvelopeLookTest, ResetPlateReadsResetAndLightensUnderTheMouse)
{
    ADSRLandF look;
    juce::TextButton button ("Reset to default");
    button.setBounds (0, 0, 50, 20);
    for (const bool highlighted : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 50, 20, true);
        {
            juce::Graphics g (image);
            g.fillAll (ui::colours::background);
            look.drawButtonText (g, button, highlighted, false);
        }
        const auto plate = highlighted ? 0xff645a56u : 0xff271813u;
        EXPECT_EQ (image.getPixelAt (3, 10).getARGB(), plate) << highlighted;
        // Curved corners: the very corner pixel keeps the background.
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), ui::colours::background.getARGB()) << highlighted;
        // White text in the middle, short enough ("Reset") to leave both ends of the plate bare.
        int whitePixels = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x)
                whitePixels += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        EXPECT_GT (whitePixels, 10) << highlighted;
        for (int y = 2; y < 18; ++y)
            EXPECT_EQ (image.getPixelAt (2, y).getARGB(), plate) << highlighted << " row " << y;
    }
}
} // namespace velmarin::test
