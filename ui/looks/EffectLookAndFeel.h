#pragma once

#include "engine/JuceIncludes.h"
#include "ui/looks/FastDropShadow.h"

#include <memory>

/** Look of the effect strips: switches as pictures over a drop shadow, the title as a diamond
    plate in the label's background colour, and knobs as layered dials whose 0-10 scale and ridge
    star turn under a fixed tick. The owning strip fills the members right after building the
    look; every one of them may stay empty (the part it draws is then left out). Only the drop
    shadows' pictures are kept between paints: their shapes do not change, and blurring them was
    the larger part of a knob's paint. */
class EffectLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EffectLookAndFeel() = default;
    ~EffectLookAndFeel() override;

    std::unique_ptr<juce::Drawable> switchOnPicture;
    std::unique_ptr<juce::Drawable> switchOffPicture;
    juce::Typeface::Ptr typeface;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    /** The compiled-in shapes, read once on first use rather than on every paint. */
    struct Shapes
    {
        Shapes();
        juce::Path plate, disc, numerals[11];
    };
    const Shapes& shapes();

    std::unique_ptr<Shapes> loadedShapes;
    FastDropShadow::Cache shadows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectLookAndFeel)
};
