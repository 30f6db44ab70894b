#pragma once

#include "engine/OstrelAudioProcessor.h"
#include "ui/looks/ForcePopupsInParentWindow.h"
#include "ui/looks/OtherLookAndFeel.h"
#include "ui/looks/PedalLookAndFeel.h"
#include "ui/pages/ComponentEffects.h"
#include "ui/pages/MainBoard.h"
#include "ui/panels/ComponentTweak.h"
#include "ui/widgets/MyLink.h"
#include "ui/widgets/UserMidiKeyboardComponent.h"

#include <memory>

/** The instrument's window content. Every panel sits on a fixed 1100 x 825 design canvas
    (content), which is scaled as a whole and centred in whatever size the window has; the
    window background and the version text are painted unscaled behind it. */
class OstrelAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::FocusChangeListener
{
public:
    explicit OstrelAudioProcessorEditor (OstrelAudioProcessor&);
    ~OstrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The version shown in the top right corner. */
    static constexpr const char* versionText = "V1.0.2";

private:
    void parentHierarchyChanged() override;
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void keepKeysOnKeyboard();

    // Declaration order is construction order (and the reverse is destruction order).
    MyLink webLink;
    PedalLookAndFeel pedalLookAndFeel; // owned for any pedal control; attached to nothing
    UserMidiKeyboardComponent keyboard;
    OstrelAudioProcessor& processorRef;
    std::unique_ptr<juce::TabbedComponent> tabs;
    MainBoard mainBoard;
    ComponentEffects componentEffects;
    ComponentTweak componentTweak;
    OtherLookAndFeel otherLookAndFeel;
    ForcePopupsInParentWindow forcePopupsInParentWindow; // owned for any popup; attached to nothing
    juce::TextButton midiPanicButton;
    juce::Component content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelAudioProcessorEditor)
};
