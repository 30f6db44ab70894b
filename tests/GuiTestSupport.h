#pragma once

#include "engine/JuceIncludes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace velmarin::test
{
/** For tests of the editor and its panels: a message manager on the test's thread, no display
    (the tests run with a DISPLAY that names no server, and paint into images). */
class GuiTest : public ::testing::Test
{
protected:
    /** JUCE opens display ":0" when DISPLAY is empty or unset, so a test would reach any X server
        that happens to run there (the end-to-end tests start Xvfb, often on :0, while the unit
        tests run beside them). A display name that cannot open keeps the tests headless. */
    struct Headless
    {
        Headless() { setenv ("DISPLAY", ":-1", 1); }
    } headless;
    juce::ScopedJuceInitialiser_GUI gui;
};

/** Writes an image as PNG into the build tree's snapshot folder, for people to look at.
    Returns the file written. */
inline juce::File writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VELMARIN_SNAPSHOT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return file;
}

/** Counts value-changed notifications per parameter while it lives. */
class ParameterChangeCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterChangeCounter (juce::AudioProcessor& processor) : parameters (processor.getParameters())
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~ParameterChangeCounter() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    /** Notifications of the parameter with this index so far. */
    int count (int parameterIndex) const
    {
        const auto it = counts.find (parameterIndex);
        return it == counts.end() ? 0 : it->second;
    }

    /** Notifications of the parameter so far. */
    int count (const juce::AudioProcessorParameter* parameter) const { return count (parameter->getParameterIndex()); }

    /** Notifications of every parameter so far. */
    int total() const
    {
        int sum = 0;
        for (const auto& [index, n] : counts)
            sum += n;
        return sum;
    }

    void clear() { counts.clear(); }

private:
    void parameterValueChanged (int parameterIndex, float) override { ++counts[parameterIndex]; }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::map<int, int> counts;

public:
    /** Gesture begin/end notifications so far; the editor sends none. */
    int gestures = 0;
};

/** The first component under root (root included, depth first, in child order) that is a T and
    satisfies the predicate; null when there is none. */
template <typename T, typename Predicate> T* findComponent (juce::Component& root, Predicate&& predicate)
{
    if (auto* t = dynamic_cast<T*> (&root))
        if (predicate (*t))
            return t;
    for (auto* child : root.getChildren())
        if (auto* found = findComponent<T> (*child, predicate))
            return found;
    return nullptr;
}

template <typename T> T* findComponent (juce::Component& root)
{
    return findComponent<T> (root, [] (const T&) { return true; });
}

/** True when every channel of the pixel is within tolerance of the colour's. */
inline bool isNear (juce::Colour pixel, juce::Colour colour, int tolerance = 0)
{
    return std::abs (pixel.getAlpha() - colour.getAlpha()) <= tolerance &&
           std::abs (pixel.getRed() - colour.getRed()) <= tolerance &&
           std::abs (pixel.getGreen() - colour.getGreen()) <= tolerance &&
           std::abs (pixel.getBlue() - colour.getBlue()) <= tolerance;
}

/** The smallest rectangle holding every pixel of area that satisfies the predicate; empty when
    none does. */
template <typename Predicate>
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate&& predicate)
{
    area = area.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX(), bottom = area.getY();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }
    return right > left ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}

/** Runs the message loop (timers, posted messages such as a button's click) until done() holds
    or timeoutMs has passed; returns done(). Polling panels tick every 33 ms: the timeout only
    guards against a hang, and a loaded machine never comes near it. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 60000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

/** Delivers every message posted before the call (a button's click, an asynchronous update),
    however long the machine takes: the queue is first in, first out, so once a marker posted now
    has arrived, so has everything before it. */
inline void deliverPostedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    EXPECT_TRUE (pumpMessagesUntil ([&delivered] { return delivered->load(); }));
}

/** Runs the callback of every running timer of the component and its descendants, ticks times:
    what that many ticks of the panels' polling do, however slow the machine. For checks that a
    tick does not do something, which waiting on the clock would pass without a tick on a busy
    machine. */
inline void tickEveryTimer (juce::Component& root, int ticks)
{
    std::vector<juce::Timer*> timers;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        if (auto* timer = dynamic_cast<juce::Timer*> (&c); timer != nullptr && timer->isTimerRunning())
            timers.push_back (timer);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (root);
    for (int tick = 0; tick < ticks; ++tick)
        for (auto* timer : timers)
            timer->timerCallback();
}

/** Runs the message loop for a while, for checks that something does not happen. */
inline void pumpMessagesFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The direct children of a component that are of type T, in child order. */
template <typename T> std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);
    return found;
}

/** The button with this text under parent (depth first), or null. */
inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    return findComponent<juce::Button> (parent, [&text] (const juce::Button& b) { return b.getButtonText() == text; });
}

/** Clicks a button as the mouse would (toggling a switch first), through the message loop. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    deliverPostedMessages();
}
} // namespace velmarin::test

namespace velmarin::test
{
/** Watches every descendant of a panel that has a look-and-feel of its own and counts those that
    still have one when they are deleted: a panel must detach its look before the look (and the
    controls) go, so that no control ever points at a destroyed look. */
class LookDetachWatcher : private juce::ComponentListener
{
public:
    explicit LookDetachWatcher (juce::Component& panel) { watch (panel); }

    ~LookDetachWatcher() override
    {
        for (auto& c : components)
            if (c != nullptr)
                c->removeComponentListener (this);
    }

    int watched() const { return components.size(); }

    int deleted = 0;
    int deletedStillOnOwnLook = 0;

private:
    void watch (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (&child->getLookAndFeel() != &parent.getLookAndFeel())
            {
                child->addComponentListener (this);
                components.add (child);
            }
            watch (*child);
        }
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        ++deleted;
        // Detached: the control falls back to its parents' look again.
        const auto* parent = c.getParentComponent();
        const auto& inherited =
            parent != nullptr ? parent->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        if (&c.getLookAndFeel() != &inherited)
            ++deletedStillOnOwnLook;
    }

    juce::Array<juce::Component::SafePointer<juce::Component>> components;
};
} // namespace velmarin::test

namespace velmarin::test
{
/** Counts the callbacks of every slider and button under a panel: polling must run none
    (a value shown with dontSendNotification reaches no listener). */
class ControlCallbackCounter : private juce::Slider::Listener, private juce::Button::Listener
{
public:
    explicit ControlCallbackCounter (juce::Component& panel) { watch (panel); }

    ~ControlCallbackCounter() override
    {
        for (auto& s : sliders)
            if (s != nullptr)
                s->removeListener (this);
        for (auto& b : buttons)
            if (b != nullptr)
                b->removeListener (this);
    }

    int controls() const { return sliders.size() + buttons.size(); }

    int callbacks = 0;

private:
    void watch (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* s = dynamic_cast<juce::Slider*> (child))
            {
                s->addListener (this);
                sliders.add (s);
            }
            else if (auto* b = dynamic_cast<juce::Button*> (child))
            {
                b->addListener (this);
                buttons.add (b);
            }
            watch (*child);
        }
    }

    void sliderValueChanged (juce::Slider*) override { ++callbacks; }
    void buttonClicked (juce::Button*) override { ++callbacks; }
    void buttonStateChanged (juce::Button*) override {}

    juce::Array<juce::Component::SafePointer<juce::Slider>> sliders;
    juce::Array<juce::Component::SafePointer<juce::Button>> buttons;
};
} // namespace velmarin::test
