// The side panel: where its switches, steppers and envelope panel sit, the two switches' writes,
// and split learning from the switch through the engine back to the screen.

#include "FakeMouse.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "ui/EditorConstants.h"
#include "ui/panels/ComponentTweak.h"

namespace velmarin::test
{
namespace
{
/** The stepper whose caption reads name, among the panel's children. */
ComponentPlusMoins* findStepper (ComponentTweak& panel, const juce::String& name)
{
    // Matches any child label of a stepper, caption or value; nullptr when none reads name.
    for (auto* stepper : childrenOfType<ComponentPlusMoins> (panel))
        for (auto* label : childrenOfType<juce::Label> (*stepper))
            if (label->getText() == name)
                return stepper;
    return nullptr;
}

/** The text a stepper shows as its value: the label the player can type into. */
juce::String shownValue (ComponentPlusMoins& stepper)
{
    for (auto* label : childrenOfType<juce::Label> (stepper))
        if (label->isEditableOnSingleClick())
            return label->getText();
    return {};
}

juce::MidiBuffer noteOn (int note)
{
    juce::MidiBuffer midi;
    // Channel 1, velocity 100, at sample 0 of the block.
    midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
    return midi;
}

class SidePanelTest : public GuiTest
{
protected:
    // Declared before panel, because members are built in order and panel is built from
    // processor.get().
    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor();
    ComponentTweak panel{ processor.get() };
};
} // namespace

TEST_F (SidePanelTest, LaysOutSwitchesStepperRowsAndTheEnvelopeAtTheFoot)
{
    struct Case
    {
        int width, height;
        int switchWidth, learnX, rowWidth, envelopeY;
    } cases[] = {
        { 300, 471, 140, 150, 280, 251 }, // the editor's size
        { 301, 471, 140, 150, 281, 251 }, // odd width: (301 - 20) / 2 truncates
        { 300, 600, 140, 150, 280, 380 }, // taller: only the envelope moves, with the foot
    };
    const char* const rows[] = { "Split note",         "Midi channel chords",     "Midi channel melody",
                                 "Transpose semitone", "Transpose octave chords", "Transpose octave melody" };
    const int rowY[] = { 40, 70, 100, 140, 170, 200 };

    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        auto* split = findButton (panel, "Split");
        auto* learn = findButton (panel, "Split learn");
        ASSERT_TRUE (split && learn);
        EXPECT_EQ (split->getBounds(), juce::Rectangle<int> (10, 10, c.switchWidth, 20)) << c.width;
        EXPECT_EQ (learn->getBounds(), juce::Rectangle<int> (c.learnX, 10, c.switchWidth, 20)) << c.width;
        for (int row = 0; row < 6; ++row)
        {
            auto* stepper = findStepper (panel, rows[row]);
            ASSERT_NE (stepper, nullptr) << rows[row];
            EXPECT_EQ (stepper->getBounds(), juce::Rectangle<int> (10, rowY[row], c.rowWidth, 20)) << rows[row];
        }
        const auto envelopes = childrenOfType<ComponentADSR> (panel);
        ASSERT_EQ (envelopes.size(), 1u);
        EXPECT_EQ (envelopes[0]->getBounds(), juce::Rectangle<int> (10, c.envelopeY, c.rowWidth, 220)) << c.height;
    }
}

TEST_F (SidePanelTest, SplitLearnTakesTheNextNoteAndTheScreenFollows)
{
    panel.setSize (300, 471);
    auto* learn = findButton (panel, "Split learn");
    auto* splitNote = findStepper (panel, "Split note");
    ASSERT_TRUE (learn && splitNote);
    // The panel shows values only after messages are pumped; 65 is the default split note.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shownValue (*splitNote) == "65"; }));

    click (*learn);
    EXPECT_TRUE (learn->getToggleState());
    EXPECT_TRUE (processor->splitLearn.load());

    // One block whose note-on is at sample 0; learning takes that note and clears the flag.
    runBlock (*processor, 512, noteOn (40));
    EXPECT_FALSE (processor->splitLearn.load());
    EXPECT_EQ (processor->split_note->get(), 40);

    // The screen catches up asynchronously, so both the switch and the value are waited for.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! learn->getToggleState() && shownValue (*splitNote) == "40"; }));
}

TEST_F (SidePanelTest, SplitLearnSwitchedOffBeforeANoteLearnsNothing)
{
    auto* learn = findButton (panel, "Split learn");
    ASSERT_NE (learn, nullptr);
    click (*learn);
    ASSERT_TRUE (processor->splitLearn.load());
    // Learning switched off again before any note, so the default 65 must remain.
    click (*learn);
    EXPECT_FALSE (processor->splitLearn.load());

    runBlock (*processor, 512, noteOn (40));
    EXPECT_EQ (processor->split_note->get(), 65);
}

TEST_F (SidePanelTest, SplitSwitchWritesOnlyARealChangeAndFollowsChangesFromElsewhere)
{
    auto* split = findButton (panel, "Split");
    ASSERT_NE (split, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return split->getToggleState(); })); // on by default

    {
        // Each counter is scoped to its block; a click must give exactly one change and no
        // gesture.
        ParameterChangeCounter counter (*processor);
        click (*split);
        EXPECT_FALSE (processor->split_active->get());
        EXPECT_EQ (counter.count (processor->split_active), 1);
        EXPECT_EQ (counter.total(), 1);
        EXPECT_EQ (counter.gestures, 0);
    }
    {
        // A controller turns split back on; the switch follows without its handler writing.
        ParameterChangeCounter counter (*processor);
        setParameter (*processor, "split_active", 1.0f);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return split->getToggleState(); }));
        // Three timer ticks after the switch has caught up: the total stays at the single write
        // made by setParameter.
        tickEveryTimer (panel, 3);
        EXPECT_EQ (counter.total(), 1);
    }
    {
        // The switch still shows on when the parameter turns off; the click that catches it up
        // (on to off) finds nothing to write.
        ParameterChangeCounter counter (*processor);
        // The timer is stopped so the switch cannot follow the change by itself; the counter is
        // cleared after it, so only the click's writes are counted.
        panel.stopTimer();
        setParameter (*processor, "split_active", 0.0f);
        counter.clear();
        click (*split);
        EXPECT_FALSE (split->getToggleState());
        EXPECT_FALSE (processor->split_active->get());
        EXPECT_EQ (counter.total(), 0);
    }
}

TEST_F (SidePanelTest, LoadedStateShowsOnEveryControlWithoutRunningTheirCallbacks)
{
    panel.setSize (300, 471);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shownValue (*findStepper (panel, "Split note")) == "65"; }));
    ControlCallbackCounter callbacks (panel);
    ASSERT_EQ (callbacks.controls(), 19); // 2 switches, 6 x ("+", "-"), 4 sliders, reset

    struct Change
    {
        const char* id;
        float value;
        const char* row; // stepper caption, or null
        const char* shown;
    } changes[] = {
        { "split_note", 48.0f, "Split note", "48" },
        { "low_channel", 9.0f, "Midi channel chords", "9" },
        { "high_channel", 16.0f, "Midi channel melody", "16" },
        { "Transpose", -12.0f, "Transpose semitone", "-12" },
        { "Octave_Low", 5.0f, "Transpose octave chords", "5" },
        { "Octave_High", -3.0f, "Transpose octave melody", "-3" },
        { "split_active", 0.0f, nullptr, nullptr },
        { "ADSR_attack_high", 0.5f, nullptr, nullptr },
        { "ADSR_release_high", 0.5f, nullptr, nullptr },
    };
    ParameterChangeCounter counter (*processor);
    for (const auto& c : changes)
        setParameter (*processor, c.id, c.value);
    // Nine changes, one write each; the final check confirms polling adds none.
    ASSERT_EQ (counter.total(), 9);

    auto* split = findButton (panel, "Split");
    ASSERT_NE (split, nullptr);
    // Sliders of the only envelope panel; slider 3 is compared with the processor's stored value,
    // slider 0 with 0.5.
    const auto sliders = childrenOfType<juce::Slider> (*childrenOfType<ComponentADSR> (panel).at (0));
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            for (const auto& c : changes)
                if (c.row != nullptr && shownValue (*findStepper (panel, c.row)) != c.shown)
                    return false;
            return ! split->getToggleState() && sliders.at (0)->getValue() == 0.5 &&
                   sliders.at (3)->getValue() == static_cast<double> (processor->ADSR_release_high->get());
        }));
    tickEveryTimer (panel, 3);
    // The controls take the loaded values without their callbacks firing.
    EXPECT_EQ (callbacks.callbacks, 0);
    EXPECT_EQ (counter.total(), 9); // polling wrote nothing back
}

TEST_F (SidePanelTest, DestroyingThePanelLeavesNoControlOnItsLook)
{
    // Owned here so it can be destroyed mid-test.
    auto own = std::make_unique<ComponentTweak> (processor.get());
    LookDetachWatcher watcher (*own);
    // The 19 controls less the two switches.
    ASSERT_EQ (watcher.watched(), 17); // 6 x ("+", "-"), 4 sliders, reset
    own.reset();
    EXPECT_EQ (watcher.deleted, 17);
    // No control may still be using the panel's own look when it is deleted.
    EXPECT_EQ (watcher.deletedStillOnOwnLook, 0);
}

TEST_F (SidePanelTest, TicksThatChangeNothingRepaintNothing)
{
    panel.setSize (300, 471);
    FakeMouseHost host (panel);
    auto* splitNote = findStepper (panel, "Split note");
    ASSERT_NE (splitNote, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shownValue (*splitNote) == "65"; }));
    // Posted messages and two ticks bring every control up to date before repaints are counted.
    deliverPostedMessages();
    tickEveryTimer (panel, 2); // every control shows its value

    const int settled = host.repaints();
    // Nine more ticks with nothing changed must add no repaint.
    tickEveryTimer (panel, 9);
    EXPECT_EQ (host.repaints(), settled);

    // A real change does repaint.
    setParameter (*processor, "split_note", 50.0f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownValue (*splitNote) == "50"; }));
    EXPECT_GT (host.repaints(), settled);
}

TEST_F (SidePanelTest, SnapshotOnTheEditorBackground)
{
    panel.setSize (300, 471);
    setParameter (*processor, "ADSR_sustain_high", 0.6f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shownValue (*findStepper (panel, "Split note")) == "65"; }));
    pumpMessagesFor (50);

    // A cleared image of the editor's size, filled with its background so the snapshot looks as it
    // does in the editor.
    juce::Image image (juce::Image::ARGB, 300, 471, true);
    {
        juce::Graphics g (image);
        g.fillAll (ui::colours::background);
        panel.paintEntireComponent (g, false);
    }
    writeSnapshot (image, "side-panel");

    // The panel paints no background of its own: a corner between children keeps the editor's.
    EXPECT_EQ (image.getPixelAt (295, 235).getARGB(), ui::colours::background.getARGB());
}
} // namespace velmarin::test
