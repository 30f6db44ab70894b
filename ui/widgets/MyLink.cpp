/*
 * Paints the link button: a fill on hover, the logo centred across the width near the top at 0.9
 * opacity, and the caption in a 15-pixel band below it.
 */
#include "ui/widgets/MyLink.h"

#include "ui/Resources.h"

MyLink::MyLink() : logo (velmarin::resources::drawable (velmarin::resources::Picture::vendorLogo)) {}

MyLink::~MyLink()
{
    logo.reset();
}

void MyLink::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const int w = getWidth();

    if (shouldDrawButtonAsHighlighted)
        g.fillAll (juce::Colour (0xff464646));

    // For a button 100 pixels wide, the logo's left edge is (100 - 92) / 2 = 4.
    logo->drawAt (g, static_cast<float> ((w - logoWidth) / 2), 5.0f, 0.9f);

    g.setColour (juce::Colour (0xffc8c8c8));
    g.drawFittedText (caption, 0, 65, w, 15, juce::Justification::centredBottom, 1);
}
