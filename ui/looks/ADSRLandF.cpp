#include "ui/looks/ADSRLandF.h"

#include "ui/EditorConstants.h"

namespace colours = velmarin::ui::colours;

void ADSRLandF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void ADSRLandF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    const juce::Rectangle<int> area (0, 0, button.getWidth(), button.getHeight());
    g.setColour (shouldDrawButtonAsHighlighted ? colours::accentOver : colours::darkAccent);
    g.fillRoundedRectangle (area.toFloat(), 5.0f);
    g.setColour (colours::text);
    // The plate always reads "Reset": the button's own, longer text would not fit it.
    g.drawText ("Reset", area, juce::Justification::centred, true);
}

void ADSRLandF::drawLinearSlider (juce::Graphics& g, int x, int, int width, int height, float sliderPos, float, float,
                                  juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The bar runs from the value down; whatever falls below the slider is clipped.
    g.setColour (colours::darkAccent);
    g.fillRect (x, static_cast<int> (sliderPos), width, height);

    g.setColour (colours::text);
    g.drawText (juce::String (slider.getValue(), 2), x, slider.getHeight() - 20, slider.getWidth() - 2, 20,
                juce::Justification::centred, true);
}
