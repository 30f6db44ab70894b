// The "Effect" page: four strips bound to their parameters, laid out in fixed units, writing
// through the parameter objects and polling them every 33 ms.

#include "engine/EngineView.h"
#include "tests/FakeMouse.h"
#include "tests/GuiTestSupport.h"
#include "tests/TestSupport.h"
#include "ui/pages/ComponentEffects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmarin::test;

namespace
{
// Looks only at direct children, in child order, and skips hidden ones.
template <typename Widget> std::vector<Widget*> visibleChildren (juce::Component& parent)
{
    std::vector<Widget*> found;
    for (auto* child : parent.getChildren())
        if (auto* w = dynamic_cast<Widget*> (child); w != nullptr && w->isVisible())
            found.push_back (w);
    return found;
}

/** The strip's knobs, top to bottom. */
std::vector<juce::Slider*> knobs (juce::Component& strip)
{
    auto found = visibleChildren<juce::Slider> (strip);
    // std::sort is not stable. Knobs with equal y, such as the zero-height knobs all at y 200, may
    // come back in any order; the layout test still passes because their bounds are then
    // identical.
    std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return found;
}

juce::Label& title (juce::Component& strip)
{
    // The first visible label is the strip's title. .at throws if the strip shows no label.
    return *visibleChildren<juce::Label> (strip).at (0);
}

/** On/off switch first, then the second switch if any (top to bottom). */
std::vector<juce::ToggleButton*> switches (juce::Component& strip)
{
    // Sorting by y puts on/off first, since its band (y 40) lies above the second switch (y 105).
    auto found = visibleChildren<juce::ToggleButton> (strip);
    std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return found;
}

// The title plate colour is read from the title label's background colour.
juce::Colour plate (juce::Component& strip)
{
    return title (strip).findColour (juce::Label::backgroundColourId);
}

class EffectPage : public GuiTest
{
protected:
    // Declared before the page, so the page is built after the processor and destroyed before it.
    std::unique_ptr<OstrelAudioProcessor> processor = makeProcessor (48000.0, 512, false);
    std::unique_ptr<ComponentEffects> page = std::make_unique<ComponentEffects> (*processor);

    EffectPage() { page->setSize (800, 524); }

    /** Strip 0 to 3: EQ, Tremolo, Reverb, Chorus. */
    juce::Component& strip (int k) { return *page->getChildComponent (k); }

    // Calls each strip's timer callback directly instead of waiting 33 ms. The reference
    // dynamic_cast throws if a child is not a Timer.
    void tick()
    {
        for (auto* s : page->getChildren())
            dynamic_cast<juce::Timer&> (*s).timerCallback();
    }
};

const juce::Colour plateOn{ 0xffeb1e1e };
const juce::Colour plateOff{ 0xff271813 };
} // namespace

// Each strip gets a quarter of the width, rounded down: 803 / 4 gives 200, and the three leftover
// pixels stay unused. 1100 / 4 gives 275.
TEST_F (EffectPage, StripsShareThePageWidthInQuarters)
{
    struct Case
    {
        int width;
        std::vector<int> xs;
        int stripWidth;
    };
    for (const auto& c : { Case{ 800, { 0, 200, 400, 600 }, 200 }, Case{ 803, { 0, 200, 400, 600 }, 200 },
                           Case{ 1100, { 0, 275, 550, 825 }, 275 } })
    {
        page->setSize (c.width, 524);
        // Exactly four children, so strip (k) below is valid.
        ASSERT_EQ (page->getNumChildComponents(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (strip (k).getBounds(), juce::Rectangle<int> (c.xs[(size_t)k], 0, c.stripWidth, 524))
                << c.width << " strip " << k;
    }
}

TEST_F (EffectPage, StripLayoutInFixedBandsWithKnobsSharingTheRest)
{
    struct Case
    {
        int height;
        int knobHeight;
        std::vector<int> knobYs;
    };
    auto& reverb = strip (2);
    auto& tremolo = strip (1);
    // Title 40, first switch 65 at y 40, second switch 65 at y 105. Knobs start at 200 and split
    // the rest four ways: (524 − 200) / 4 = 81, giving y 200, 281, 362, 443. At height 200 nothing
    // is left, so every knob is 0 high at y 200.
    for (const auto& c : { Case{ 524, 81, { 200, 281, 362, 443 } }, Case{ 200, 0, { 200, 200, 200, 200 } } })
    {
        reverb.setSize (200, c.height);
        tremolo.setSize (200, c.height);
        EXPECT_EQ (title (reverb).getBounds(), juce::Rectangle<int> (0, 0, 200, 40));
        // Reverb has no second switch, yet its knobs still start at 200: the second switch band
        // stays reserved.
        EXPECT_EQ (switches (reverb).at (0)->getBounds(), juce::Rectangle<int> (0, 40, 200, 65));
        EXPECT_EQ (switches (tremolo).at (1)->getBounds(), juce::Rectangle<int> (0, 105, 200, 65));
        const auto reverbKnobs = knobs (reverb);
        ASSERT_EQ (reverbKnobs.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (reverbKnobs[k]->getBounds(), juce::Rectangle<int> (0, c.knobYs[k], 200, c.knobHeight))
                << c.height << " knob " << k;
    }
}

TEST_F (EffectPage, EachStripShowsItsWidgetsInItsOwnOrder)
{
    struct Case
    {
        const char* title;
        std::vector<juce::String> switchCaptions;
        std::vector<juce::String> knobCaptions;
        std::vector<const char*> knobIds;
    };
    const std::vector<Case> cases{
        { "EQ", { "On/Off" }, { "Low", "Mid", "High" }, { "EQ_low", "EQ_mid", "EQ_high" } },
        { "Tremolo", { "On/Off", "Stereo" }, { "Speed", "Amplitude" }, { "TREM_tremspeed", "TREM_tremapm" } },
        { "Reverb",
          { "On/Off" },
          { "Room Size", "Tail", "Reflection Fact.", "Mix" },
          { "REVERB_roomsize", "REVERB_tail", "REVERB_reverbrefecl", "REVERB_reverbmix" } },
        { "Chorus", { "On/Off" }, { "Streng.", "Speed." }, { "CHORUS_chorusmix", "CHORUS_chorusdelay" } },
    };
    for (int k = 0; k < 4; ++k)
    {
        const auto& c = cases[(size_t)k];
        auto& s = strip (k);
        EXPECT_EQ (title (s).getText(), c.title);
        std::vector<juce::String> switchCaptions, knobCaptions;
        for (auto* b : switches (s))
            switchCaptions.push_back (b->getButtonText());
        const auto stripKnobs = knobs (s);
        for (auto* knob : stripKnobs)
            knobCaptions.push_back (knob->getName());
        EXPECT_EQ (switchCaptions, c.switchCaptions) << c.title;
        EXPECT_EQ (knobCaptions, c.knobCaptions) << c.title;

        // Each knob takes its parameter's range and writes that parameter.
        for (size_t i = 0; i < stripKnobs.size() && i < c.knobIds.size(); ++i)
        {
            auto* parameter = velmarin::findParameter (*processor, c.knobIds[i]);
            const auto& range = parameter->getNormalisableRange();
            EXPECT_EQ (stripKnobs[i]->getMinimum(), range.start) << c.knobIds[i];
            EXPECT_EQ (stripKnobs[i]->getMaximum(), range.end) << c.knobIds[i];
            // A fresh counter per knob, so only this knob's write is counted.
            ParameterChangeCounter counter (*processor);
            // Moving the knob to the top of its range must change exactly that parameter once and
            // touch no other.
            stripKnobs[i]->setValue (range.end, juce::sendNotificationSync);
            EXPECT_EQ (counter.count (parameter), 1) << c.knobIds[i];
            EXPECT_EQ (counter.total(), 1) << c.knobIds[i];
            // The normalised value is mapped back to real units to compare with the range end.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), range.end, 1e-5f) << c.knobIds[i];
        }
    }
}

TEST (EffectCaption, WhatFollowsTheFirstBlankOfTheName)
{
    struct Case
    {
        const char* name;
        const char* caption;
    };
    // The caption is everything after the first space. With two spaces the second one stays ("
    // On/Off"). A name without any space gives an empty caption.
    for (const auto c : { Case{ "Tremolo Stereo", "Stereo" }, Case{ "Reverb Room Size", "Room Size" },
                          Case{ "Reverb  On/Off", " On/Off" }, Case{ "Chorus Streng.", "Streng." },
                          Case{ "Volume", "" }, Case{ "", "" } })
    {
        juce::AudioParameterBool parameter ("p", c.name, false);
        EXPECT_EQ (ComponentEffectSolo::caption (parameter), c.caption) << c.name;
    }
}

TEST_F (EffectPage, AStripBoundToANameWithoutBlankShowsEmptyCaptions)
{
    juce::AudioParameterBool onOff ("a", "Power", false), second ("b", "Mode", false);
    juce::AudioParameterFloat knob ("c", "Depth", 0.0f, 1.0f, 0.5f);
    ComponentEffectSolo s;
    // The first knob slot is nullptr and the knob goes into the second slot. It therefore lands at
    // the second knob place, 200 + 81 = 281, not at the top.
    s.Init (&onOff, &second, nullptr, &knob, nullptr, nullptr, "Test");
    s.setSize (200, 524);
    EXPECT_EQ (switches (s).at (1)->getButtonText(), "");
    ASSERT_EQ (knobs (s).size(), 1u);
    EXPECT_EQ (knobs (s)[0]->getName(), "");
    EXPECT_EQ (knobs (s)[0]->getY(), 281) << "knob 2 keeps its own place";
}

TEST_F (EffectPage, SwitchesWriteOnlyWhenTheyDifferFromTheParameter)
{
    auto& tremolo = strip (1);
    auto* onOff = switches (tremolo).at (0);
    auto* stereo = switches (tremolo).at (1);
    ParameterChangeCounter counter (*processor);

    // triggerClick posts its click, so the click only takes effect once the posted messages are
    // delivered.
    onOff->triggerClick(); // off -> on
    velmarin::test::deliverPostedMessages();
    EXPECT_TRUE (processor->TREM_tremon->get());
    EXPECT_EQ (counter.count (processor->TREM_tremon), 1);

    // A controller turned stereo on; the switch has not been polled yet and shows off. A click
    // turns it on, equal to the parameter: nothing is written.
    processor->TREM_stereo->operator= (true);
    counter.clear();
    stereo->triggerClick();
    velmarin::test::deliverPostedMessages();
    EXPECT_TRUE (stereo->getToggleState());
    EXPECT_EQ (counter.total(), 0);
    // Neither a value nor a gesture is sent when the switch's new state equals the parameter.
    EXPECT_EQ (counter.gestures, 0);
}

TEST_F (EffectPage, AKnobMoveNotifiesOnceAndAnEqualValueWritesNothing)
{
    auto* room = knobs (strip (2)).at (0);
    ParameterChangeCounter counter (*processor);
    room->setValue (4.5, juce::sendNotificationSync);
    EXPECT_NEAR (processor->REVERB_roomsize->get(), 4.5f, 1e-5f);
    EXPECT_EQ (counter.count (processor->REVERB_roomsize), 1);
    EXPECT_EQ (counter.total(), 1);

    // The parameter moves but the knob is not polled, so it still stands at 0. Setting it to 0.5
    // fires its callback, which finds the value already equal and writes nothing.
    setParameter (*processor, "REVERB_tail", 0.5f);
    counter.clear();
    knobs (strip (2)).at (1)->setValue (0.5, juce::sendNotificationSync); // stood at 0: callback runs
    EXPECT_EQ (counter.total(), 0);
    EXPECT_EQ (counter.gestures, 0);
}

TEST_F (EffectPage, TheTimerShowsEveryBoundParameterAndNeverWrites)
{
    setParameter (*processor, "EQ_mid", 2.5f);
    setParameter (*processor, "TREM_stereo", 1.0f);
    setParameter (*processor, "CHORUS_chorusdelay", 6.0f);
    setParameter (*processor, "REVERB_reverbon", 1.0f);
    ParameterChangeCounter counter (*processor);
    ControlCallbackCounter callbacks (*page);
    // One callback per switch and knob: EQ 1 + 3, Tremolo 2 + 2, Reverb 1 + 4, Chorus 1 + 2.
    ASSERT_EQ (callbacks.controls(), 4 + 4 + 5 + 3);
    tick();
    EXPECT_NEAR (knobs (strip (0)).at (1)->getValue(), processor->EQ_mid->get(), 1e-6);
    EXPECT_TRUE (switches (strip (1)).at (1)->getToggleState());
    EXPECT_NEAR (knobs (strip (3)).at (1)->getValue(), processor->CHORUS_chorusdelay->get(), 1e-6);
    EXPECT_TRUE (switches (strip (2)).at (0)->getToggleState());
    EXPECT_EQ (plate (strip (2)), plateOn);
    for (int k : { 0, 1, 3 })
        EXPECT_EQ (plate (strip (k)), plateOff) << k;
    tick();
    EXPECT_EQ (counter.total(), 0);
    // Polling sets widget values without firing any control callback.
    EXPECT_EQ (callbacks.callbacks, 0);
}

TEST_F (EffectPage, TitlePlateTurnsRedOnTheFirstTickAfterTheEffectTurnsOnFromAnywhere)
{
    // From a controller (through the processor's map), from a loaded state, and back off.
    auto& reverb = strip (2);
    tick();
    ASSERT_EQ (plate (reverb), plateOff);

    int cc = -1;
    // Finds the controller number mapped to the reverb switch, so the change arrives through the
    // processor as a CC would.
    for (auto* entry : EngineView (*processor).midiMap().entries)
        if (entry->index == processor->REVERB_reverbon->getParameterIndex())
            cc = entry->cc;
    ASSERT_GE (cc, 0);
    processor->prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, 127), 0);
    runBlock (*processor, 512, midi);
    ASSERT_TRUE (processor->REVERB_reverbon->get());
    tick();
    EXPECT_EQ (plate (reverb), plateOn);
    EXPECT_TRUE (switches (reverb).at (0)->getToggleState());

    // State saved while reverb is on, to be restored after it is turned off again.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, 0), 0);
    runBlock (*processor, 512, midi);
    tick();
    EXPECT_EQ (plate (reverb), plateOff);

    ParameterChangeCounter counter (*processor);
    processor->setStateInformation (state.getData(), (int)state.getSize());
    runBlock (*processor, 512);
    ASSERT_TRUE (processor->REVERB_reverbon->get());
    // Cleared after the restore, so only writes made by the tick are counted.
    counter.clear();
    tick();
    EXPECT_EQ (plate (reverb), plateOn);
    EXPECT_EQ (counter.total(), 0) << "no value goes back to the parameter";
}

TEST_F (EffectPage, AKnobUnderTheMouseOrDraggedIsNotOverwritten)
{
    FakeMouseHost host (*page);
    tick();
    auto& reverb = strip (2);
    auto* room = knobs (reverb).at (0);
    auto* tail = knobs (reverb).at (1);
    const auto overRoom = page->getLocalPoint (room, room->getLocalBounds().getCentre()).toFloat();
    host.moveTo (overRoom);
    ASSERT_TRUE (room->isMouseOverOrDragging());

    setParameter (*processor, "REVERB_roomsize", 7.0f);
    setParameter (*processor, "REVERB_tail", 0.8f);
    tick();
    // The knob under the mouse keeps the value it showed before the parameter moved to 7.
    EXPECT_EQ (room->getValue(), 1.0) << "under the mouse: unchanged";
    EXPECT_NEAR (tail->getValue(), 0.8, 1e-6) << "its neighbour follows";

    ParameterChangeCounter counter (*processor);
    host.press (overRoom);
    // A 40-pixel drag upward; every write during the drag goes to room size only.
    host.dragTo (overRoom + juce::Point<float> (0.0f, -40.0f)); // dragging up turns the knob up
    const double dragged = room->getValue();
    EXPECT_GT (dragged, 1.0);
    EXPECT_NEAR (processor->REVERB_roomsize->get(), (float)dragged, 1e-5f) << "the latest write wins";
    EXPECT_GE (counter.count (processor->REVERB_roomsize), 1);
    EXPECT_EQ (counter.total(), counter.count (processor->REVERB_roomsize));
    setParameter (*processor, "REVERB_roomsize", 2.0f); // a controller moves it mid-drag
    tick();
    // A controller change during the drag is ignored by the knob; the dragged value stays.
    EXPECT_EQ (room->getValue(), dragged);
    host.release (overRoom + juce::Point<float> (0.0f, -40.0f));
    host.moveTo ({ 5.0f, 5.0f });
    // Once released and the mouse has left, the next tick catches up to the controller's 2.0.
    tick();
    EXPECT_NEAR (room->getValue(), 2.0, 1e-6);
    EXPECT_EQ (counter.gestures, 0);
}

TEST_F (EffectPage, DestroyingThePageLeavesNoControlOnItsStripsLook)
{
    LookDetachWatcher watcher (*page);
    // Titles plus switches plus knobs per strip: 1 + 1 + 3, 1 + 2 + 2, 1 + 1 + 4, 1 + 1 + 2.
    ASSERT_EQ (watcher.watched(), 5 + 5 + 6 + 4); // titles, switches and knobs shown
    page.reset();
    EXPECT_EQ (watcher.deleted, watcher.watched());
    // Every control must have left its strip's look before it was deleted.
    EXPECT_EQ (watcher.deletedStillOnOwnLook, 0);
}

TEST_F (EffectPage, ATickThatChangesNothingRepaintsNothing)
{
    FakeMouseHost host (*page);
    tick();
    // The first tick may repaint while widgets take their initial values; later ticks with no
    // change must add none.
    const int settled = host.repaints();
    tick();
    tick();
    EXPECT_EQ (host.repaints(), settled);

    setParameter (*processor, "CHORUS_choruson", 1.0f); // the switch and the plate change
    tick();
    // Turning chorus on changes its switch and plate, so the next tick repaints.
    EXPECT_GT (host.repaints(), settled);
}
