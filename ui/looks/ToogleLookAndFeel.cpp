/*
 * Draws the volume faders as a rounded dark track, a caption picked by component ID and a picture
 * thumb at the slider position; rotary sliders get a needle, and buttons draw nothing. The thumb
 * picture is loaded once in the constructor and, when it is null, the fader is drawn without a
 * thumb. getSliderLayout narrows the slider's bounds, which keeps the sliderPos that
 * drawLinearSlider receives 6 pixels in from each end.
 */
#include "ui/looks/ToogleLookAndFeel.h"

#include "ui/Resources.h"

#include <algorithm>
#include <cmath>

ToogleLookAndFeel::ToogleLookAndFeel()
    : thumb (velmarin::resources::drawable (velmarin::resources::Picture::faderThumb))
{
}

ToogleLookAndFeel::~ToogleLookAndFeel() = default;

void ToogleLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void ToogleLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

juce::Slider::SliderLayout ToogleLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // 6 pixels stay free at each end, so the 12-pixel thumb stays inside the fader at both ends
    // of its travel.
    const auto bounds = slider.getBounds();
    // For a slider 100 wide, x is 6 and the width is 94 - 6 = 88, so the travel runs from 6 to 94;
    // at 12 wide or less, x becomes width - 6 and the width comes out 0.
    const int x = std::min (6, bounds.getWidth() - 6);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { x, bounds.getY(), (bounds.getWidth() - 6) - x, bounds.getHeight() };
    layout.textBoxBounds = {};
    return layout;
}

void ToogleLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float sliderPos, float,
                                          float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setColour (juce::Colour (0xff141414));
    // The track is 6 high, with its top 15 above the bottom edge.
    g.fillRoundedRectangle (juce::Rectangle<float> (6.0f, (float)(height - 15), (float)width, 6.0f), 6.0f);

    g.setColour (juce::Colour (0xfff0f0f0));
    const juce::String caption = slider.getComponentID() == "mainVolume" ? "Main volume" : "Chords volume";
    g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, (float)slider.getWidth(), (float)(height / 2 - 3)),
                juce::Justification::centred, true);

    // The thumb's left edge sits 6 left of sliderPos, which centres the 12-pixel thumb on it, and
    // its top is 24 above the bottom edge.
    if (thumb != nullptr)
        thumb->draw (g, 1.0f, juce::AffineTransform::translation (sliderPos - 6.0f, (float)(height - 24)));
}

void ToogleLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // A needle about a fixed pivot; no control of the program is drawn with it.
    const float a = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle) - 1.5707964f;
    juce::Path needle;
    // The bar starts 3 right of the pivot (27, 60.5) and is centred on it vertically; it is 8 long
    // when a points straight up or down and up to 10.5 along the x axis.
    needle.addRectangle (30.0f, 59.5f, 8.0f + 2.5f * std::abs (std::cos (a)), 2.0f);
    needle.applyTransform (juce::AffineTransform::rotation (a, 27.0f, 60.5f));
    g.fillPath (needle);
}
