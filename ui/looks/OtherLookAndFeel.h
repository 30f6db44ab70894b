#pragma once

#include "engine/JuceIncludes.h"

/** The look of the editor's tab bar and of its "Midi Panic" button: icon tabs on dark plates,
    and the panic emblem with its caption on a plate that lightens under the mouse. Attached to
    the tab component (so also to whatever in the pages has no look of its own) and to the panic
    button. */
class OtherLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OtherLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    /** Every tab is this wide, whatever its name and the bar's depth. */
    static constexpr int tabWidth = 112;

    /** The square the panic emblem is fitted into on a text button of this size: 0.7 of the
        height, 15 from the left edge, centred vertically. */
    static juce::Rectangle<int> panicIconSquare (int buttonHeight);

    /** The square a tab's icon is stretched onto, for a tab button of this size. */
    static juce::Rectangle<int> tabIconSquare (int width, int height, bool isFrontTab);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OtherLookAndFeel)
};
