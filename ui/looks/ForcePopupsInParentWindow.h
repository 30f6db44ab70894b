#pragma once

#include "engine/JuceIncludes.h"

/** A look that opens a popup menu inside the parent component its options name, or in a window
    of its own when they name none or that component is gone. */
class ForcePopupsInParentWindow : public juce::LookAndFeel_V4
{
public:
    ForcePopupsInParentWindow() = default;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForcePopupsInParentWindow)
};
