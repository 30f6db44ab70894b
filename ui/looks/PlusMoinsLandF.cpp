#include "ui/looks/PlusMoinsLandF.h"

#include "ui/EditorConstants.h"
#include "ui/Resources.h"

void PlusMoinsLandF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void PlusMoinsLandF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                     bool)
{
    using velmarin::resources::Shape;
    namespace colours = velmarin::ui::colours;

    const bool plus = button.getButtonText() == "+";
    auto icon = velmarin::resources::path (plus ? Shape::plus : Shape::minus);
    const int w = button.getWidth();
    const int h = button.getHeight();

    // White behind the sign's hole only: the rectangle is placed on the icon's proportions and
    // follows the button's width, the icon is stretched over it.
    g.setColour (colours::text);
    g.fillRect (plus ? w / 20 : w / 2 - w / 20, w / 15 + w / 4, w / 2, w / 2 - (2 * w) / 15);

    g.setColour (shouldDrawButtonAsHighlighted ? colours::accentOver : colours::darkAccent);
    icon.applyTransform (
        icon.getTransformToScaleToFit (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h), false));
    g.fillPath (icon);
}
