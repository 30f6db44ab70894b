/*
 * Sets up the organ page's two horizontal faders, each bound to a volume parameter. A fader move
 * is written through writeParameter. A timer started at the end of the constructor passes both
 * parameters' current values to showValue, so changes made elsewhere reach the faders.
 */
#include "ui/pages/MainBoard.h"

#include "ui/EditorConstants.h"
#include "ui/ParameterBinding.h"
#include "ui/Resources.h"

MainBoard::MainBoard (OstrelAudioProcessor* p) : processor (p)
{
    background = velmarin::resources::drawable (velmarin::resources::Picture::organBoard);

    // One setup is shared by both faders. The range is 0 to 1 with no step, and the fader's
    // position is handed to writeParameter as a float.
    const auto setUp = [this] (juce::Slider& fader, juce::AudioParameterFloat* parameter, const juce::String& id)
    {
        addAndMakeVisible (fader);
        fader.setRange (0.0, 1.0, 0.0);
        fader.setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        // The fader is captured by reference, which stays valid because it is a member of this
        // board. The parameter pointer is captured by value.
        fader.onValueChange = [&fader, parameter]
        { velmarin::ui::writeParameter (parameter, (float)fader.getValue()); };
        fader.setSliderStyle (juce::Slider::LinearHorizontal);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader.setLookAndFeel (&toogleLookAndFeel);
        fader.setComponentID (id);
    };
    setUp (mainVolumeSlider, processor->MAIN_mainout, "mainVolume");
    setUp (chordVolumeSlider, processor->CHORD_volume, "chordVolume");

    startTimer (velmarin::ui::pollIntervalMs);
}

MainBoard::~MainBoard()
{
    // Clears each fader's pointer to the board's look-and-feel before the members are destroyed.
    chordVolumeSlider.setLookAndFeel (nullptr);
    mainVolumeSlider.setLookAndFeel (nullptr);
}

void MainBoard::paint (juce::Graphics& g)
{
    if (background != nullptr)
        background->draw (g, 1.0f);
}

void MainBoard::resized()
{
    // Fixed pixel positions, independent of the board's size: the chords fader is at x 130 and the
    // main fader at x 530.
    mainVolumeSlider.setBounds (530, 10, 140, 40);
    chordVolumeSlider.setBounds (130, 10, 140, 40);
}

void MainBoard::timerCallback()
{
    velmarin::ui::showValue (mainVolumeSlider, (double)processor->MAIN_mainout->get());
    velmarin::ui::showValue (chordVolumeSlider, (double)processor->CHORD_volume->get());
}
