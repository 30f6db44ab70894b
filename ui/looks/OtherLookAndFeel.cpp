#include "ui/looks/OtherLookAndFeel.h"

#include "ui/EditorConstants.h"
#include "ui/Resources.h"

namespace
{
const juce::Colour barBackground{ 0xff2c2827 };

/** Index of the button in its bar's list of tabs, searched from the last; -1 when absent. */
int tabIndexOf (juce::TabBarButton& button)
{
    auto& bar = button.getTabbedButtonBar();
    for (int i = bar.getNumTabs(); --i >= 0;)
        if (bar.getTabButton (i) == &button)
            return i;
    return -1;
}
} // namespace

juce::Rectangle<int> OtherLookAndFeel::panicIconSquare (int buttonHeight)
{
    const auto s = static_cast<int> (buttonHeight * 0.7);
    return { 15, buttonHeight / 2 - s / 2, s, s };
}

juce::Rectangle<int> OtherLookAndFeel::tabIconSquare (int width, int height, bool isFrontTab)
{
    // A background tab's plate is inset (6 above, 2 below), so its icon is smaller and lower.
    const int s = isFrontTab ? height - 24 : height - 27;
    const int offset = isFrontTab ? 0 : 3;
    return { (width - s) / 2, (height - s) / 2 + offset, s, s };
}

void OtherLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool)
{
    // Pressed looks like highlighted: the click shows through the panic itself.
    g.setColour (shouldDrawButtonAsHighlighted ? velmarin::ui::colours::plateOver : velmarin::ui::colours::background);
    g.fillRect (button.getLocalBounds());
}

void OtherLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    auto icon = velmarin::resources::path (velmarin::resources::Shape::panic);
    g.setColour (velmarin::ui::colours::text);
    const auto square = panicIconSquare (h);
    if (! square.isEmpty() && ! icon.getBounds().isEmpty())
        icon.applyTransform (icon.getTransformToScaleToFit (square.toFloat(), true, juce::Justification::centred));
    g.fillPath (icon);

    // This look draws only the panic button, so its caption is fixed whatever the button's text.
    const juce::Rectangle<int> textBox (square.getWidth(), 0, w - square.getWidth() - 15, h);
    if (textBox.getWidth() > 0)
        g.drawText ("Midi Panic", textBox, juce::Justification::centredRight, true);
}

void OtherLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setColour (button.getToggleState() ? velmarin::ui::colours::darkAccent : velmarin::ui::colours::background);
    g.fillRect (button.getLocalBounds());
    g.setColour (velmarin::ui::colours::text);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void OtherLookAndFeel::drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool, bool)
{
    // Nothing: the tab bar's extra-tabs button stays invisible.
}

int OtherLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    return tabWidth;
}

void OtherLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const bool isFront = button.getToggleState();

    if (isFront)
    {
        g.setColour (velmarin::ui::colours::darkAccent);
        g.fillRect (0, 0, w, h);
    }
    else
    {
        g.setColour (isMouseOver ? velmarin::ui::colours::plateOver : velmarin::ui::colours::background);
        g.fillRect (0, 6, w, h - 8);
    }

    // The icon is stretched onto its square, not kept in proportion; the tab's name is not drawn.
    auto icon = velmarin::resources::tabIcon (tabIndexOf (button));
    const auto bounds = icon.getBounds();
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
    {
        const auto square = tabIconSquare (w, h, isFront).toFloat();
        icon.applyTransform (
            juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                .scaled (square.getWidth() / bounds.getWidth(), square.getHeight() / bounds.getHeight())
                .translated (square.getX(), square.getY()));
        g.setColour (velmarin::ui::colours::text);
        g.fillPath (icon);
    }
}

void OtherLookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar& bar, juce::Graphics& g)
{
    g.setColour (barBackground);
    g.fillRect (bar.getLocalBounds());
}

void OtherLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
    // Nothing: the front tab's own plate is the whole look.
}
