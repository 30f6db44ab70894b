// The editor's compiled-in art: every picture, font and shape is there, decodes, and has the size,
// proportions and features the drawing code relies on. Also writes the contact sheet
// (snapshots/contact-sheet.png) that shows all of it, labelled, for people to judge.

#include "ui/Resources.h"
#include "GuiTestSupport.h"

#include <cmath>
#include <cstdint>

namespace
{
using namespace velmarin::resources;

struct PictureCase
{
    Picture picture;
    const char* name;
    int width, height;
};

const PictureCase pictureCases[] = {
    { Picture::organBoard, "organ board", 800, 524 }, { Picture::effectPanel, "effect panel", 900, 555 },
    { Picture::faderThumb, "fader thumb", 12, 24 },   { Picture::switchOn, "switch on", 50, 50 },
    { Picture::switchOff, "switch off", 50, 50 },     { Picture::vendorLogo, "vendor logo", 92, 60 }
};

struct ShapeCase
{
    Shape shape;
    const char* name;
    float width, height; ///< bounds the drawing code is laid out for (only the proportion counts)
};

const ShapeCase shapeCases[] = { { Shape::tabOrgan, "tab 0 keyboard", 120.6f, 122.89f },
                                 { Shape::tabEffect, "tab 1 panel", 122.88f, 122.1f },
                                 { Shape::tabBars, "tab 2 bars", 122.87f, 95.13f },
                                 { Shape::tabFloppy, "tab 3 floppy", 119.46f, 119.84f },
                                 { Shape::tabDots, "tab 4 dots", 152.68f, 148.01f },
                                 { Shape::panic, "panic", 122.98f, 122.85f },
                                 // Triangles through the corners given for the stepper icons.
                                 { Shape::plus, "plus", 703.03f - 303.25f, 1133.46f - 706.42f },
                                 { Shape::minus, "minus", 444.82f - 45.04f, 722.19f - 295.15f },
                                 { Shape::plate, "plate", 716.24f + 264.57f, 832.48f + 148.34f },
                                 { Shape::knobDisc, "knob disc", 100.0f, 100.0f } };

std::uint32_t bigEndian32 (const unsigned char* p)
{
    return (std::uint32_t)p[0] << 24 | (std::uint32_t)p[1] << 16 | (std::uint32_t)p[2] << 8 | p[3];
}

class Resources : public velmarin::test::GuiTest
{
};

TEST_F (Resources, EveryPictureIsAnRgbaPngOfItsExactSize)
{
    for (const auto& c : pictureCases)
    {
        SCOPED_TRACE (c.name);
        const auto b = bytes (c.picture);
        ASSERT_GT (b.size, 33u);
        const auto* p = static_cast<const unsigned char*> (b.data);
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        ASSERT_EQ (0, std::memcmp (p, signature, 8));
        ASSERT_EQ (0, std::memcmp (p + 12, "IHDR", 4));
        EXPECT_EQ ((std::uint32_t)c.width, bigEndian32 (p + 16));
        EXPECT_EQ ((std::uint32_t)c.height, bigEndian32 (p + 20));
        EXPECT_EQ (8, p[24]) << "bit depth";
        EXPECT_EQ (6, p[25]) << "colour type RGBA";

        const auto image = juce::ImageFileFormat::loadFrom (b.data, b.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (c.width, image.getWidth());
        EXPECT_EQ (c.height, image.getHeight());
        EXPECT_TRUE (image.hasAlphaChannel());

        const auto picture = drawable (c.picture);
        ASSERT_NE (nullptr, picture);
        EXPECT_EQ (juce::Rectangle<float> (0.0f, 0.0f, (float)c.width, (float)c.height), picture->getDrawableBounds());
    }
}

TEST_F (Resources, FontsAreRobotoMediumAndBold)
{
    const struct
    {
        Font font;
        const char* style;
    } cases[] = { { Font::robotoMedium, "Medium" }, { Font::robotoBold, "Bold" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto face = typeface (c.font);
        ASSERT_NE (nullptr, face);
        EXPECT_EQ (juce::String ("Roboto"), face->getName());
        EXPECT_EQ (juce::String (c.style), face->getStyle());
        // It really draws: a glyph outline comes out of it.
        juce::Font font (face);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Velmarin", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty());
    }
}

TEST_F (Resources, ShapesHaveTheProportionsTheirDrawingExpects)
{
    for (const auto& c : shapeCases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = path (c.shape);
        ASSERT_FALSE (shape.isEmpty());
        EXPECT_TRUE (shape.isUsingNonZeroWinding());
        const auto bounds = shape.getBounds();
        const auto proportion = bounds.getWidth() / bounds.getHeight();
        EXPECT_NEAR (c.width / c.height, proportion, 0.01f * c.width / c.height)
            << bounds.getWidth() << " x " << bounds.getHeight();
    }
    // The plate is the exact diamond: its corners are the extremes of its bounds.
    const auto plate = path (Shape::plate).getBounds();
    EXPECT_NEAR (-264.57f, plate.getX(), 0.01f);
    EXPECT_NEAR (-148.34f, plate.getY(), 0.01f);
    EXPECT_NEAR (716.24f, plate.getRight(), 0.01f);
    EXPECT_NEAR (832.48f, plate.getBottom(), 0.01f);
    EXPECT_TRUE (path (Shape::plate).contains (225.83f, 342.07f));
    EXPECT_FALSE (path (Shape::plate).contains (-200.0f, -100.0f));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (path (shapeCases[i].shape).getBounds(), tabIcon (i).getBounds()) << "tab " << i;
    EXPECT_TRUE (tabIcon (-1).isEmpty());
    EXPECT_TRUE (tabIcon (5).isEmpty());
}

TEST_F (Resources, StepperSignsAreHolesInTheirTriangles)
{
    const struct
    {
        Shape shape;
        const char* name;
        juce::Point<float> inSign[3];
        juce::Point<float> inTriangle[3];
    } cases[] = {
        // Centre, an arm of the plus; points of the triangle beside and beyond the sign.
        { Shape::plus,
          "plus",
          { { 428.05f, 923.0f }, { 360.0f, 923.0f }, { 428.0f, 860.0f } },
          { { 360.0f, 850.0f }, { 600.0f, 922.0f }, { 330.0f, 1080.0f } } },
        { Shape::minus,
          "minus",
          { { 304.56f, 507.6f }, { 235.0f, 500.0f }, { 375.0f, 515.0f } },
          { { 400.0f, 450.0f }, { 120.0f, 510.0f }, { 300.0f, 560.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = path (c.shape);
        for (auto p : c.inSign)
            EXPECT_FALSE (shape.contains (p)) << p.toString();
        for (auto p : c.inTriangle)
            EXPECT_TRUE (shape.contains (p)) << p.toString();
    }
}

TEST_F (Resources, KnobDiscIsA126SidedCircleFromTheTop)
{
    std::vector<juce::Point<float>> vertices;
    int subPaths = 0, closes = 0, curves = 0;
    const auto disc = path (Shape::knobDisc);
    for (juce::Path::Iterator it (disc); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++subPaths;
        if (it.elementType == juce::Path::Iterator::closePath)
            ++closes;
        else if (it.elementType == juce::Path::Iterator::lineTo ||
                 it.elementType == juce::Path::Iterator::startNewSubPath)
            vertices.push_back ({ it.x1, it.y1 });
        else
            ++curves;
    }
    EXPECT_EQ (1, subPaths);
    EXPECT_EQ (1, closes);
    EXPECT_EQ (0, curves);
    ASSERT_EQ (126u, vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto angle = 0.05 * (double)i; // clockwise on screen, from the top
        EXPECT_NEAR (100.0 + 50.0 * std::sin (angle), vertices[i].x, 1.0e-3);
        EXPECT_NEAR (150.0 - 50.0 * std::cos (angle), vertices[i].y, 1.0e-3);
    }
}

TEST_F (Resources, NumeralsComeInOrder)
{
    float widths[11];
    for (int value = 0; value <= 10; ++value)
    {
        const auto outline = numeral (value);
        ASSERT_FALSE (outline.isEmpty()) << value;
        EXPECT_EQ (outline.getBounds(), path (static_cast<Shape> ((int)Shape::numeral0 + value)).getBounds());
        widths[value] = outline.getBounds().getWidth();
    }
    EXPECT_LT (widths[1], widths[0]);
    for (int value = 0; value < 10; ++value)
        EXPECT_GT (widths[10], widths[value]) << value;
    // The "8" has two counters: the middle of each lower and upper bowl is open.
    const auto eight = numeral (8).getBounds();
    EXPECT_FALSE (numeral (8).contains (eight.getCentreX(), eight.getY() + eight.getHeight() * 0.27f));
    EXPECT_FALSE (numeral (8).contains (eight.getCentreX(), eight.getY() + eight.getHeight() * 0.72f));
    EXPECT_TRUE (numeral (-1).isEmpty());
    EXPECT_TRUE (numeral (11).isEmpty());
}

// --- Contact sheet --------------------------------------------------------------------------------

/** Draws a shape stretched into a box, as the drawing code does, white on a dark plate. */
void drawShapeBox (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> box, bool stepperStyle)
{
    if (stepperStyle)
    {
        // As the stepper draws it: a white sign showing through the hole of a dark icon.
        g.setColour (juce::Colour (0xffe8e8e8));
        g.fillRect (box);
        const auto sign = box.reduced (box.getWidth() * 0.2f);
        g.setColour (juce::Colours::white);
        g.fillRect (sign);
        g.setColour (juce::Colour (0xff271813));
    }
    else
    {
        g.setColour (juce::Colour (0xff3e3937));
        g.fillRect (box);
        g.setColour (juce::Colours::white);
    }
    const auto bounds = shape.getBounds();
    const auto inner = box.reduced (8.0f);
    if (! bounds.isEmpty())
        g.fillPath (shape, juce::AffineTransform::fromTargetPoints (bounds.getTopLeft(), inner.getTopLeft(),
                                                                    bounds.getTopRight(), inner.getTopRight(),
                                                                    bounds.getBottomLeft(), inner.getBottomLeft()));
}

TEST_F (Resources, ContactSheetShowsEveryPictureAndShape)
{
    constexpr int width = 1760, height = 1120;
    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff24201f));
    const juce::Font label (typeface (Font::robotoMedium));
    auto caption = [&] (const juce::String& text, float x, float y)
    {
        g.setColour (juce::Colour (0xffd8d2cc));
        g.setFont (label.withHeight (15.0f));
        g.drawText (text, juce::Rectangle<float> (x, y, 400.0f, 18.0f), juce::Justification::topLeft);
    };

    // Row 1: the two page pictures at natural size.
    caption ("organ board 800 x 524", 20.0f, 10.0f);
    drawable (Picture::organBoard)->drawAt (g, 20.0f, 32.0f, 1.0f);
    caption ("effect panel 900 x 555", 840.0f, 10.0f);
    drawable (Picture::effectPanel)->drawAt (g, 840.0f, 32.0f, 1.0f);

    // Row 2: the small pictures at natural size on their grounds, and four times enlarged.
    float x = 20.0f;
    const float rowY = 610.0f;
    for (const auto& c : pictureCases)
    {
        if (c.width >= 800)
            continue;
        caption (c.name, x, rowY);
        const auto ground = c.picture == Picture::vendorLogo   ? juce::Colour (0xff3e3937)
                            : c.picture == Picture::faderThumb ? juce::Colour (0xff141414)
                                                               : juce::Colour (0xffd2d3d5);
        g.setColour (ground);
        g.fillRect (x, rowY + 22.0f, (float)c.width + 20.0f, (float)c.height + 20.0f);
        drawable (c.picture)->drawAt (g, x + 10.0f, rowY + 32.0f, c.picture == Picture::vendorLogo ? 0.9f : 1.0f);
        const auto zoom = 4.0f;
        const juce::Rectangle<float> big (x, rowY + 62.0f + (float)c.height, (float)c.width * zoom,
                                          (float)c.height * zoom);
        g.setColour (ground);
        g.fillRect (big);
        drawable (c.picture)->drawWithin (g, big, juce::RectanglePlacement::stretchToFit, 1.0f);
        x += std::max ((float)c.width * zoom, 120.0f) + 30.0f;
    }
    // The fonts.
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (typeface (Font::robotoMedium)).withHeight (22.0f));
    g.drawText ("Roboto Medium: Main volume  Chords volume  0123456789",
                juce::Rectangle<float> (x, rowY + 30.0f, 640.0f, 30.0f), juce::Justification::left);
    g.setFont (juce::Font (typeface (Font::robotoBold)).withHeight (22.0f));
    g.drawText ("Roboto Bold: EQ  Tremolo  Reverb  Chorus", juce::Rectangle<float> (x, rowY + 70.0f, 640.0f, 30.0f),
                juce::Justification::left);

    // Row 3: every shape stretched into a box, as drawn.
    constexpr float box = 100.0f, pitch = 112.0f;
    const float shapeY = 920.0f;
    int column = 0;
    auto shapeBox = [&] (Shape shape, const juce::String& name, bool stepperStyle)
    {
        const auto bx = 20.0f + pitch * (float)(column % 15);
        const auto by = shapeY + (float)(column / 15) * 0.0f;
        caption (name, bx, by - 20.0f);
        drawShapeBox (g, path (shape), { bx, by, box, box }, stepperStyle);
        // Every shape leaves ink in its box.
        const juce::Rectangle<int> area ((int)bx, (int)by, (int)box, (int)box);
        int ink = 0;
        for (int py = area.getY(); py < area.getBottom(); py += 2)
            for (int px = area.getX(); px < area.getRight(); px += 2)
                if (sheet.getPixelAt (px, py).getBrightness() > 0.9f ||
                    (stepperStyle && sheet.getPixelAt (px, py).getBrightness() < 0.3f))
                    ++ink;
        EXPECT_GT (ink, 40) << name;
        ++column;
    };
    for (const auto& c : shapeCases)
        shapeBox (c.shape, c.name, c.shape == Shape::plus || c.shape == Shape::minus);
    for (int value = 0; value <= 10; ++value)
    {
        // Numerals in the row below, narrower boxes as on the knob (0.7 of the height, "10" square).
        const auto bx = 20.0f + 70.0f * (float)value;
        const auto by = shapeY + 130.0f;
        const juce::Rectangle<float> cell (bx, by, value == 10 ? 60.0f : 42.0f, 60.0f);
        g.setColour (juce::Colour (0xff3e3937));
        g.fillRect (cell);
        const auto outline = numeral (value);
        const auto bounds = outline.getBounds();
        const auto inner = cell.reduced (6.0f);
        g.setColour (value == 5 ? juce::Colours::red : juce::Colours::white);
        g.fillPath (outline, juce::AffineTransform::fromTargetPoints (bounds.getTopLeft(), inner.getTopLeft(),
                                                                      bounds.getTopRight(), inner.getTopRight(),
                                                                      bounds.getBottomLeft(), inner.getBottomLeft()));
    }
    caption ("numerals 0 to 10, stretched as on the knob scale", 800.0f, shapeY + 150.0f);

    const auto file = velmarin::test::writeSnapshot (sheet, "contact-sheet");
    EXPECT_TRUE (file.existsAsFile());
}
} // namespace
