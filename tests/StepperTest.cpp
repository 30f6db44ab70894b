// The integer stepper: its layout, the "+"/"-" limits, reading typed values, polling that leaves
// the player's typing alone, and its icons.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "ui/EditorConstants.h"
#include "ui/Resources.h"
#include "ui/looks/PlusMoinsLandF.h"
#include "ui/panels/ComponentPlusMoins.h"

#include <climits>

namespace velmarin::test
{
namespace
{
/** The stepper's parts, found among its children as a player sees them. */
struct StepperParts
{
    juce::Label* value = nullptr;
    juce::Label* caption = nullptr;
    juce::Button* plus = nullptr;
    juce::Button* minus = nullptr;
};

StepperParts partsOf (ComponentPlusMoins& stepper)
{
    StepperParts parts;
    for (auto* label : childrenOfType<juce::Label> (stepper))
        (label->isEditableOnSingleClick() ? parts.value : parts.caption) = label;
    parts.plus = findButton (stepper, "+");
    parts.minus = findButton (stepper, "-");
    return parts;
}

/** Types text into the value label and presses Return, as a player does. Offscreen the editor
    cannot hold keyboard focus, and a label commits an edit whose editor changes without focus;
    so the text goes in without a change message and Return alone commits it. */
void typeAndCommit (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessagesUntil ([&] { return ! label.isBeingEdited(); });
}

/** A stepper button drawn by its look, size x size, on the editor's background; highlighted as
    under the mouse when asked. */
juce::Image drawStepperButton (const juce::String& text, int size = 200, bool highlighted = false)
{
    PlusMoinsLandF look;
    juce::TextButton button (text);
    button.setButtonText (text);
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, size, size);
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (image);
        g.fillAll (ui::colours::background);
        look.drawButtonText (g, button, highlighted, false);
    }
    button.setLookAndFeel (nullptr);
    return image;
}

bool iconsCompiledIn()
{
    return ! resources::path (resources::Shape::plus).isEmpty() &&
           ! resources::path (resources::Shape::minus).isEmpty();
}

class StepperTest : public GuiTest
{
protected:
    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor (48000.0, 512, false);
};
} // namespace

TEST_F (StepperTest, LaysOutCaptionMinusValueAndPlusAt280By20)
{
    ComponentPlusMoins stepper (processor->split_note);
    stepper.setSize (280, 20);
    const auto parts = partsOf (stepper);
    ASSERT_TRUE (parts.value && parts.caption && parts.plus && parts.minus);

    EXPECT_EQ (parts.caption->getBounds(), juce::Rectangle<int> (0, 0, 168, 20));
    EXPECT_EQ (parts.minus->getBounds(), juce::Rectangle<int> (168, 0, 20, 20));
    // One pixel short of "+": the value share is the single-precision 1 - 0.6.
    EXPECT_EQ (parts.value->getBounds(), juce::Rectangle<int> (188, 0, 71, 20));
    EXPECT_EQ (parts.plus->getBounds(), juce::Rectangle<int> (260, 0, 20, 20));
    EXPECT_EQ (parts.caption->getText(), "Split note");
}

TEST (StepperTypedValue, ReadsLikeAtoiAndClampsToTheRange)
{
    const std::string thirtyNines (30, '9');
    struct Case
    {
        const char* what;
        std::string text;
        int start, end, expected;
    } cases[] = {
        { "beyond the end", "200", 0, 127, 127 },
        { "below the start", "-5", 1, 16, 1 },
        { "digits then letters", "12ab", 0, 127, 12 },
        { "letters only, start above 0", "abc", 1, 16, 1 },
        { "letters only, 0 in range", "abc", -24, 24, 0 },
        { "empty", "", -5, 5, 0 },
        { "leading blanks and plus sign", "  +7", 0, 127, 7 },
        { "negative within range", "-24", -24, 24, -24 },
        { "blank inside the number", "1 2", 0, 127, 1 },
        { "30 digits", thirtyNines, 0, 127, 127 },
        { "minus 30 digits", "-" + thirtyNines, 1, 16, 1 },
        { "one past int", std::to_string (static_cast<long long> (INT_MAX) + 1), -5, 5, 5 },
        { "one past int, below", std::to_string (static_cast<long long> (INT_MIN) - 1), -5, 5, -5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ComponentPlusMoins::typedValue (juce::String (c.text), c.start, c.end), c.expected) << c.what;
}

TEST_F (StepperTest, TypedEntryIsWrittenClampedOnceThroughTheLabel)
{
    ComponentPlusMoins stepper (processor->split_note);
    stepper.setSize (280, 20);
    auto* label = partsOf (stepper).value;
    ASSERT_NE (label, nullptr);
    ParameterChangeCounter counter (*processor);

    typeAndCommit (*label, "200");
    EXPECT_FALSE (label->isBeingEdited());
    EXPECT_EQ (processor->split_note->get(), 127);
    EXPECT_EQ (counter.count (processor->split_note), 1);

    // The next tick shows the clamped number in place of what was typed.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return label->getText() == "127"; }));

    // Typing the value it already has writes nothing.
    counter.clear();
    typeAndCommit (*label, "127xyz");
    EXPECT_EQ (processor->split_note->get(), 127);
    EXPECT_EQ (counter.total(), 0);
    EXPECT_EQ (counter.gestures, 0);
}

TEST_F (StepperTest, PlusAndMinusStepWithinTheRangeAndWriteNothingAtItsEnds)
{
    struct Case
    {
        const char* what;
        const char* button;
        float before;
        int after;
        int notifications;
    } cases[] = {
        { "+ at the end", "+", 16.0f, 16, 0 },
        { "- at the start", "-", 1.0f, 1, 0 },
        { "+ inside", "+", 5.0f, 6, 1 },
        { "- inside", "-", 5.0f, 4, 1 },
    };
    ComponentPlusMoins stepper (processor->low_channel);
    stepper.setSize (280, 20);
    for (const auto& c : cases)
    {
        setParameter (*processor, "low_channel", c.before);
        ParameterChangeCounter counter (*processor);
        auto* button = findButton (stepper, c.button);
        ASSERT_NE (button, nullptr);
        click (*button);
        EXPECT_EQ (processor->low_channel->get(), c.after) << c.what;
        EXPECT_EQ (counter.total(), c.notifications) << c.what;
        EXPECT_EQ (counter.gestures, 0) << c.what;
    }
}

TEST_F (StepperTest, PollingLeavesTheLabelAloneWhileItIsBeingEdited)
{
    ComponentPlusMoins stepper (processor->Transpose);
    stepper.setSize (280, 20);
    auto* label = partsOf (stepper).value;
    ASSERT_NE (label, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return label->getText() == "0"; }));

    label->showEditor();
    label->getCurrentTextEditor()->setText ("1", false);
    setParameter (*processor, "Transpose", -7.0f);
    tickEveryTimer (stepper, 5);
    ASSERT_TRUE (label->isBeingEdited());
    EXPECT_EQ (label->getText (true), "1");
    EXPECT_EQ (label->getText(), "0");

    // Once the edit is abandoned the parameter's value shows.
    label->hideEditor (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return label->getText() == "-7"; }));
    EXPECT_EQ (processor->Transpose->get(), -7);
}
TEST_F (StepperTest, IconsShowTheirSignWhiteThroughTheHole)
{
    ASSERT_TRUE (iconsCompiledIn());

    // Points worked out from the icon outlines, each stretched to 200 x 200.
    struct Case
    {
        const char* text;
        bool highlighted;
        juce::Point<int> inSign, inArrow, outside;
        juce::uint32 arrow;
    } cases[] = {
        { "+", false, { 60, 100 }, { 30, 120 }, { 190, 20 }, 0xff271813 },
        { "-", false, { 130, 100 }, { 60, 100 }, { 10, 20 }, 0xff271813 },
        { "anything else", false, { 130, 100 }, { 60, 100 }, { 10, 20 }, 0xff271813 }, // drawn as "-"
        { "+", true, { 60, 100 }, { 30, 120 }, { 190, 20 }, 0xff645a56 },              // under the mouse
    };
    for (const auto& c : cases)
    {
        const auto image = drawStepperButton (c.text, 200, c.highlighted);
        if (juce::String (c.text) == "+" && ! c.highlighted)
            writeSnapshot (image, "stepper-plus-200");
        EXPECT_EQ (image.getPixelAt (c.inSign.x, c.inSign.y).getARGB(), ui::colours::text.getARGB()) << c.text;
        EXPECT_EQ (image.getPixelAt (c.inArrow.x, c.inArrow.y).getARGB(), c.arrow) << c.text;
        EXPECT_EQ (image.getPixelAt (c.outside.x, c.outside.y).getARGB(), ui::colours::background.getARGB()) << c.text;
    }

    // At the panel's 20 x 20 the plus sign's bars are about a pixel wide; where they cross, the
    // pixel is almost all hole and shows the white behind it, not the background.
    const auto small = drawStepperButton ("+", 20);
    writeSnapshot (small, "stepper-plus-20");
    EXPECT_GT (small.getPixelAt (6, 10).getBrightness(), 0.8f);
    EXPECT_EQ (small.getPixelAt (3, 12).getARGB(), ui::colours::darkAccent.getARGB());
}
} // namespace velmarin::test
