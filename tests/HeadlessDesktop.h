#pragma once

#include "engine/JuceIncludes.h"

#include <utility>
#include <vector>

namespace velmarin::test
{
/** A component on the desktop without any window, with JUCE's own mouse input source.

    The component is put on the desktop with a stand-in peer that opens no native window. Mouse
    events enter through that peer as they would from the platform, so the component under the
    mouse, hovering, pressing and dragging are JUCE's real state and
    Component::isMouseOverOrDragging answers as on screen; and the repaints the component asks of
    its window are counted. Positions are in the component's coordinates. For tests that run without
    an X server. Message thread. */
class HeadlessDesktop
{
public:
    explicit HeadlessDesktop (juce::Component& content) : host (content)
    {
        // A cursor other than the normal one makes JUCE set it on the peer's native window, and
        // there is none: should the test process reach an X server after all, that call fails
        // and Xlib ends the process. So every component shows the normal cursor while it is
        // here, set before any mouse event reaches the peer, and gets its own back afterwards.
        keepCursors (content);
        host.addToDesktop (0);
        host.setVisible (true);
    }

    ~HeadlessDesktop()
    {
        leave();
        host.removeFromDesktop();
        for (auto& [component, cursor] : cursors)
            if (component != nullptr)
                component->setMouseCursor (cursor);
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

    /** Areas the component has asked to have repainted so far. */
    int repaints() const { return peer() != nullptr ? peer()->repaints : 0; }

    void clearRepaints()
    {
        if (auto* p = peer())
            p->repaints = 0;
    }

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
        void repaint (const juce::Rectangle<int>&) override { ++repaints; }
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        int repaints = 0;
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

    void keepCursors (juce::Component& component)
    {
        cursors.emplace_back (&component, component.getMouseCursor());
        component.setMouseCursor (juce::MouseCursor::NormalCursor);
        for (auto* child : component.getChildren())
            keepCursors (*child);
    }

    Peer* peer() const { return dynamic_cast<Peer*> (host.getPeer()); }

    void send (juce::Point<int> position, juce::ModifierKeys buttons)
    {
        last = position;
        if (auto* peer = host.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    ++time);
    }

    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::MouseCursor>> cursors;
    Host host;
    juce::Point<int> last;
    juce::int64 time = 0;
};
} // namespace velmarin::test
