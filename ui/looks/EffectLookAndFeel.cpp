#include "ui/looks/EffectLookAndFeel.h"

#include "ui/Resources.h"
#include "ui/looks/FastDropShadow.h"

namespace
{
namespace res = velmarin::resources;

/** The shape stretched into the box, x and y scaled separately. An empty or flat shape stays as
    it is rather than being scaled by infinity. */
juce::Path stretched (juce::Path shape, juce::Rectangle<float> box)
{
    const auto bounds = shape.getBounds();
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        shape.applyTransform (shape.getTransformToScaleToFit (box, false));
    return shape;
}

/** Radial gradient: c1 at the centre (x1, y1), c2 at the distance of (x2, y2). */
juce::ColourGradient radial (juce::uint32 c1, double x1, double y1, juce::uint32 c2, double x2, double y2)
{
    return juce::ColourGradient (juce::Colour (c1), (float)x1, (float)y1, juce::Colour (c2), (float)x2, (float)y2,
                                 true);
}
} // namespace

EffectLookAndFeel::Shapes::Shapes() : plate (res::path (res::Shape::plate)), disc (res::path (res::Shape::knobDisc))
{
    for (int i = 0; i <= 10; ++i)
        numerals[i] = res::numeral (i);
}

const EffectLookAndFeel::Shapes& EffectLookAndFeel::shapes()
{
    if (loadedShapes == nullptr)
        loadedShapes = std::make_unique<Shapes>();
    return *loadedShapes;
}

EffectLookAndFeel::~EffectLookAndFeel()
{
    typeface = nullptr;
    switchOffPicture.reset();
    switchOnPicture.reset();
}

void EffectLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int w = button.getWidth();

    // Colour and font are whatever the context holds: the caption takes the framework's defaults.
    g.drawText (button.getButtonText(), juce::Rectangle<float> (0.0f, 0.0f, (float)w, 20.0f),
                juce::Justification::centred, true);

    const juce::Rectangle<float> box ((float)(w / 2 - 20), 20.0f, 40.0f, 40.0f);
    juce::Path shadowShape;
    shadowShape.addRectangle (box);
    FastDropShadow (juce::Colour (0xff000000), 4, { 2, 2 }).drawForPath (g, shadowShape, &shadows);

    auto& picture = button.getToggleState() ? switchOnPicture : switchOffPicture;
    if (picture != nullptr)
        picture->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
}

void EffectLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const float w = (float)label.getWidth();
    const float h = (float)label.getHeight();

    auto plate = stretched (shapes().plate, { 15.0f, 5.0f, w - 30.0f, h - 10.0f });
    FastDropShadow (juce::Colour (0xffffffff), 4, { 1, 1 }).drawForPath (g, plate, &shadows);

    // The strip sets the background colour by the effect's state: the plate shows it.
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillPath (plate);

    const auto outline = stretched (plate, { 24.0f, 8.0f, w - 48.0f, h - 16.0f });
    g.setColour (juce::Colour (0xfff5f5f5));
    g.strokePath (outline, juce::PathStrokeType (1.5f));

    g.setFont (typeface != nullptr ? juce::Font (typeface) : juce::Font (14.0f, juce::Font::bold));
    g.drawText (label.getText(), juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, true);
}

void EffectLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    // The dial's size follows the height only; a wide knob keeps a round dial in its middle.
    const double r = (height - 25) * 0.5;
    const double cx = x + width * 0.5;
    const double cy = (y + 5) + r + 12.0;
    const double sweep = (double)rotaryEndAngle - (double)rotaryStartAngle;
    const double t = sliderPosProportional * sweep; // the turn of the scale and the ridges
    const double r1 = 0.95 * r, r2 = 0.9 * r, r3 = 0.6 * r2, r4 = 0.8 * r3;
    const auto fcx = (float)cx, fcy = (float)cy;

    const auto& discShape = shapes().disc;
    auto disc = [&] (double radius)
    {
        return stretched (discShape,
                          { (float)(cx - radius), (float)(cy - radius), (float)(2.0 * radius), (float)(2.0 * radius) });
    };

    // Tick: fixed, above the scale.
    g.setColour (juce::Colour (0xff271813));
    g.fillRect (juce::Rectangle<float> ((float)(x + (width - 2) * 0.5), (float)(y + 14), 2.0f, 5.0f));

    // Name: the strip sets the knob's caption as its component name.
    g.setColour (juce::Colour (0xff000000));
    g.drawFittedText (slider.getName(), juce::Rectangle<int> (0, 0, width, 16), juce::Justification::centredTop, 1);

    // Outer ring.
    const auto outer = disc (r1);
    FastDropShadow (juce::Colour (0xff000000), 10, { (int)(0.12 * r1), (int)(0.12 * r1) })
        .drawForPath (g, outer, &shadows);
    g.setGradientFill (radial (0xff8c8c8c, cx - 0.7 * r1, cy - 0.7 * r1, 0xff323232, cx, cy));
    g.fillPath (outer);

    // Scale ring.
    g.setGradientFill (radial (0xffc8c8c8, cx - 0.7 * r2, cy - 0.7 * r2, 0xff323232, cx, cy));
    g.fillPath (disc (r2));

    // Numerals: numeral i stands under the tick when the position is i / 10; the 5 is red.
    const double digitHeight = 0.2 * r;
    for (int i = 0; i <= 10; ++i)
    {
        const double gw = i < 10 ? 0.7 * digitHeight : digitHeight;
        auto numeral = stretched (shapes().numerals[i],
                                  { (float)(cx - gw / 2), (float)(cy - r2 + 2), (float)gw, (float)digitHeight });
        numeral.applyTransform (juce::AffineTransform::rotation ((float)(t - i * sweep / 10.0), fcx, fcy));
        g.setColour (juce::Colour (i == 5 ? 0xffff0000 : 0xffffffff));
        g.fillPath (numeral);
    }

    // Knob.
    const auto knob = disc (r3);
    FastDropShadow (juce::Colour (0xff000000), 10, { (int)(0.27 * r3), (int)(0.27 * r3) })
        .drawForPath (g, knob, &shadows);
    g.setGradientFill (radial (0xffc8c8c8, cx - 0.7 * r3, cy - 0.7 * r3, 0xff1e1e1e, cx, cy));
    g.fillPath (knob);

    // Cap.
    g.setGradientFill (radial (0xffffffff, cx - 0.5 * r4, cy - 0.5 * r4, 0xff969696, cx + 10.0, cy + 10.0));
    g.fillPath (disc (r4));

    // Ridges: eleven bars through the centre, 18 degrees apart (the first and last coincide),
    // turning with the scale.
    juce::Path ridges;
    const auto turn18 = juce::AffineTransform::translation (-fcx, -fcy)
                            .followedBy ({ 0.95105654f, -0.309017f, 0.0f, 0.309017f, 0.95105654f, 0.0f })
                            .translated (fcx, fcy);
    for (int i = 0; i < 11; ++i)
    {
        ridges.addRectangle ((float)(cx - 1.0), (float)(cy - r4), 2.0f, (float)(2.0 * r4));
        ridges.applyTransform (turn18);
    }
    ridges.applyTransform (juce::AffineTransform::rotation ((float)t, fcx, fcy));
    g.setGradientFill (radial (0xff969696, cx, cy, 0xffffffff, cx, cy + r4));
    g.fillPath (ridges);
}
