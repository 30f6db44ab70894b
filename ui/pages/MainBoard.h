#pragma once

#include "engine/OstrelAudioProcessor.h"
#include "ui/looks/ToogleLookAndFeel.h"

#include <memory>

/** The "Organ" page: the board picture with the chords volume fader on the left and the main
    volume fader on the right. Fader moves are written into MAIN_mainout and CHORD_volume; a 33 ms
    poll shows changes made elsewhere (controllers, loaded states, a reset). */
class MainBoard : public juce::Component, public juce::Timer
{
public:
    /** The processor must outlive the page. */
    explicit MainBoard (OstrelAudioProcessor*);
    ~MainBoard() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    std::unique_ptr<juce::Drawable> background;
    OstrelAudioProcessor* processor;
    ToogleLookAndFeel toogleLookAndFeel;
    juce::Slider mainVolumeSlider;
    juce::Slider chordVolumeSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainBoard)
};
