#include "ui/looks/PedalLookAndFeel.h"

#include <cmath>

std::array<juce::Point<float>, 4> PedalLookAndFeel::plateCorners (int width, int height, double value)
{
    const auto A = static_cast<float> (width - 20); // the plate's full width and height
    const auto B = static_cast<float> (height - 27);
    const auto cx = static_cast<float> (width / 2);
    const auto cy = static_cast<float> (height / 2 + 7);

    // Perspective: the edges change by up to 15 % each way, the height shrinks away from the centre.
    const double d = static_cast<double> (static_cast<float> (value)) - 0.5;
    const double edge = 0.85f;
    const double tilt = 0.15f;
    const auto top = static_cast<float> (edge * A - 2.0 * d * tilt * A);
    const auto bottom = static_cast<float> (edge * A + 2.0 * d * tilt * A);
    const auto plateHeight = static_cast<float> (B - 2.0 * std::abs (d) * tilt * B);

    return { juce::Point<float> (cx - top / 2, cy - plateHeight / 2),
             juce::Point<float> (cx + top / 2, cy - plateHeight / 2),
             juce::Point<float> (cx + bottom / 2, cy + plateHeight / 2),
             juce::Point<float> (cx - bottom / 2, cy + plateHeight / 2) };
}

int PedalLookAndFeel::shadowOffset (double value)
{
    // A value that is not a number (or absurdly large) must not reach the integer conversion.
    const double n = 10.0 * value;
    return std::isfinite (n) && std::abs (n) < 1.0e6 ? static_cast<int> (n) : 0;
}

void PedalLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    const double value = slider.getValue();
    const auto vf = static_cast<float> (value);
    const auto B = static_cast<float> (height - 27);

    if (value != 0.5) // NaN counts as away from the centre too
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawFittedText ("Double click to reset", juce::Rectangle<int> (0, 0, width, 16),
                          juce::Justification::centredTop, 2, 0.0f);
    }

    const auto corners = plateCorners (width, height, value);
    juce::Path plate;
    plate.startNewSubPath (corners[0]);
    plate.lineTo (corners[1]);
    plate.lineTo (corners[2]);
    plate.lineTo (corners[3]);
    plate.closeSubPath();

    juce::DropShadow (juce::Colour (0xff000000), 4, { 5, shadowOffset (value) }).drawForPath (g, plate);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff323232), corners[0].x, corners[0].y + 0.5f * vf * B,
                                             juce::Colour (0xff141414), corners[2].x, corners[2].y, false));
    g.fillPath (plate);

    const juce::PathStrokeType rim (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (plate, rim, juce::AffineTransform());

    // The second outline has the plate's own edges (scaled by the plate's width), so it lies on
    // the plate's outline and the gradient stroke below only recolours the rim; without that
    // scale it would shrink to a bar down the plate's middle.
    plate.startNewSubPath (corners[0]);
    plate.lineTo (corners[1]);
    plate.lineTo (corners[2]);
    plate.lineTo (corners[3]);
    plate.closeSubPath();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff505050), corners[0].x, corners[0].y + 0.5f * vf * B,
                                             juce::Colour (0xff141414), corners[2].x, corners[2].y, false));
    g.strokePath (plate, rim, juce::AffineTransform());
}

juce::Slider::SliderLayout PedalLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = {};
    return layout;
}
