#pragma once

#include "engine/JuceIncludes.h"

/** The two rules every panel shares when it shows parameters. */
namespace velmarin::ui
{
/** Writes as the parameter's own assignment does: nothing when the value (an Int as its nearest
    integer, a Bool as value >= 0.5) is unchanged, otherwise setValue then
    sendValueChangedMessageToListeners; no gesture. Message thread. */
template <typename Parameter, typename Value>
void writeParameter (Parameter* parameter, Value value)
{
    if (parameter != nullptr)
        *parameter = value;
}

/** Polling: shows value on the slider without running its callbacks, unless the player has the
    slider under the mouse or is dragging it. */
inline void showValue (juce::Slider& slider, double value, bool includeChildren = false)
{
    if (!slider.isMouseOverOrDragging (includeChildren))
        slider.setValue (value, juce::dontSendNotification);
}

/** Polling: shows a switch state without running its click handler. */
inline void showState (juce::Button& button, bool on) { button.setToggleState (on, juce::dontSendNotification); }
} // namespace velmarin::ui
