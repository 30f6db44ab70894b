#pragma once

#include "engine/JuceIncludes.h"

#include <memory>

namespace velmarin::test
{
/** A window peer that is no window: it lets a headless test move JUCE's own mouse over a
    component tree, so that isMouseOverOrDragging, mouse enter/exit, clicks and drags take the same
    road as on screen. Screen and peer coordinates are the same; nothing reaches a display. */
class FakePeer : public juce::ComponentPeer
{
public:
    FakePeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

    /** Not a window: JUCE only hands it to the windowing layer, which without a display does
        nothing with it (a null handle would trip its assertion when the mouse cursor changes). */
    void* getNativeHandle() const override { return const_cast<FakePeer*> (this); }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override { ++repaints; }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    /** Areas the tree asked to repaint so far. */
    int repaints = 0;

private:
    juce::Rectangle<int> bounds;
};

/** Hosts a component on a FakePeer at the origin and drives the main mouse over it. Only in a
    GuiTest, which keeps JUCE off any X server: on a real display the cursor calls would reach X
    with a window that does not exist. */
class FakeMouseHost : public juce::Component
{
public:
    explicit FakeMouseHost (juce::Component& content)
    {
        setBounds (content.getLocalBounds());
        addAndMakeVisible (content);
        addToDesktop (0);
        setVisible (true);
    }

    ~FakeMouseHost() override
    {
        moveTo ({ -1000.0f, -1000.0f }); // leave the tree before it goes
        removeFromDesktop();
        removeAllChildren();
    }

    /** Moves the mouse (no button) to a point of the hosted component. */
    void moveTo (juce::Point<float> p) { send (p, {}); }
    void press (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void dragTo (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> p) { send (p, {}); }

    /** Repaint requests that reached the window so far. */
    int repaints() { return dynamic_cast<FakePeer&> (*getPeer()).repaints; }

private:
    juce::ComponentPeer* createNewPeer (int flags, void*) override { return new FakePeer (*this, flags); }

    void send (juce::Point<float> p, juce::ModifierKeys buttons)
    {
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis() + ++tick);
    }

    juce::int64 tick = 0;
};
} // namespace velmarin::test
