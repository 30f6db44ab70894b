#pragma once

#include "engine/JuceIncludes.h"

#include <memory>

/** Look of the two volume faders of the "Organ" page: a dark track near the bottom, the fader's
    caption above it and a small picture as the thumb. The faders are told apart by component ID:
    "mainVolume" is the main volume, any other the chords volume. Buttons drawn with this look are
    invisible. */
class ToogleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ToogleLookAndFeel();
    ~ToogleLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    std::unique_ptr<juce::Drawable> thumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToogleLookAndFeel)
};
