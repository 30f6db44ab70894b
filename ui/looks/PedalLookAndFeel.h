#pragma once

#include "engine/JuceIncludes.h"

#include <array>

/** Draws a linear slider as a pedal plate seen in perspective: the top edge shortens and the
    bottom edge lengthens as the value grows (and the other way round below the centre 0.5), the
    shadow moves down with the value, and "Double click to reset" shows whenever the value is
    away from the centre. */
class PedalLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PedalLookAndFeel() = default;
    ~PedalLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The plate's four corners for a slider of width x height at value: top-left, top-right,
        bottom-right, bottom-left. */
    static std::array<juce::Point<float>, 4> plateCorners (int width, int height, double value);

    /** Vertical offset of the plate's drop shadow at value: ten times the value, truncated. */
    static int shadowOffset (double value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalLookAndFeel)
};
