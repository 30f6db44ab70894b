#pragma once

#include "engine/JuceIncludes.h"

#include <memory>

namespace velmarin::test
{
/** JUCE's own mouse input source, moved over a component without any window.

    The component is put on the desktop with a stand-in peer that opens no native window, and
    mouse events enter through that peer as they would from the platform. So the component under
    the mouse, hovering, pressing and dragging are JUCE's real state, and
    Component::isMouseOverOrDragging answers as on screen. Positions are in the component's
    coordinates. For tests that run with DISPLAY unset. Message thread. */
class HeadlessMouse
{
public:
    explicit HeadlessMouse (juce::Component& content) : host (content)
    {
        host.addToDesktop (0);
        host.setVisible (true);
    }

    ~HeadlessMouse()
    {
        leave();
        host.removeFromDesktop();
    }

    void moveTo (juce::Point<int> position) { send (position, {}); }

    void pressAt (juce::Point<int> position)
    {
        send (position, {});
        send (position, juce::ModifierKeys::leftButtonModifier);
    }

    void dragTo (juce::Point<int> position) { send (position, juce::ModifierKeys::leftButtonModifier); }

    void release() { send (last, {}); }

    /** Takes the mouse off the component, its button up. */
    void leave() { send ({ -1000, -1000 }, {}); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        explicit Peer (juce::Component& c) : juce::ComponentPeer (c, 0) {}
        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>&, bool) override {}
        juce::Rectangle<int> getBounds() const override { return component.getBounds(); }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p; }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p; }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    };

    /** Holds the component at its origin and gives the desktop the stand-in peer. */
    class Host : public juce::Component
    {
    public:
        explicit Host (juce::Component& content)
        {
            setBounds (content.getLocalBounds());
            addAndMakeVisible (content);
            content.setTopLeftPosition (0, 0);
        }

        ~Host() override { removeAllChildren(); }

        juce::ComponentPeer* createNewPeer (int, void*) override { return new Peer (*this); }
    };

    void send (juce::Point<int> position, juce::ModifierKeys buttons)
    {
        last = position;
        if (auto* peer = host.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    ++time);
    }

    Host host;
    juce::Point<int> last;
    juce::int64 time = 0;
};
} // namespace velmarin::test
