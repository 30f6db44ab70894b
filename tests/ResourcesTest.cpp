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

// Each entry pairs a compiled-in picture with a label for test traces and the exact pixel size
// that both its PNG header and its decoded image must report.
struct PictureCase
{
    Picture picture;
    const char* name;
    int width, height;
};

// The contact sheet treats entries 800 or more pixels wide as page pictures and leaves them out of
// its small-picture row, so the two pages listed here are skipped there.
const PictureCase pictureCases[] = {
    { Picture::organBoard, "organ board", 800, 524 }, { Picture::effectPanel, "effect panel", 900, 555 },
    { Picture::faderThumb, "fader thumb", 12, 24 },   { Picture::switchOn, "switch on", 50, 50 },
    { Picture::switchOff, "switch off", 50, 50 },     { Picture::vendorLogo, "vendor logo", 92, 60 }
};

// Each entry pairs a path with the width and height whose ratio its bounds must match within one
// percent.
struct ShapeCase
{
    Shape shape;
    const char* name;
    float width, height; ///< bounds the drawing code is laid out for (only the proportion counts)
};

// The first five entries must be the tab icons in index order, because tabIcon(i) is checked
// against shapeCases[i] and the contact sheet gives i < 5 the tab size. The plus works out as
// 399.78 x 427.04 (proportion about 0.936), and the plate as 980.81 x 980.82 (about 1).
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

// Reads four bytes with the most significant first, as PNG stores its integers; the bytes 00 00 03
// 20 give 800. The caller must have four readable bytes at p.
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
        // bytes() gives the raw embedded file as a data pointer and a size, which are checked here
        // before any decoding.
        const auto b = bytes (c.picture);
        // The 8-byte signature, the first chunk's 4-byte length and 4-byte type, 13 IHDR data
        // bytes and a 4-byte CRC make 33 bytes, so the fixed offsets read below lie inside the
        // buffer.
        ASSERT_GT (b.size, 33u);
        const auto* p = static_cast<const unsigned char*> (b.data);
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        ASSERT_EQ (0, std::memcmp (p, signature, 8));
        // The first chunk must be IHDR, with its length at bytes 8 to 11 and its type at 12 to 15.
        // Width is then at 16, height at 20, bit depth at 24 and colour type at 25.
        ASSERT_EQ (0, std::memcmp (p + 12, "IHDR", 4));
        EXPECT_EQ ((std::uint32_t)c.width, bigEndian32 (p + 16));
        EXPECT_EQ ((std::uint32_t)c.height, bigEndian32 (p + 20));
        EXPECT_EQ (8, p[24]) << "bit depth";
        // In PNG, colour type 6 is truecolour with alpha, so together with depth 8 each pixel is
        // four 8-bit channels.
        EXPECT_EQ (6, p[25]) << "colour type RGBA";

        // The header checks alone do not prove the data decodes, so the image is also loaded
        // through JUCE and its size and alpha are compared again.
        const auto image = juce::ImageFileFormat::loadFrom (b.data, b.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (c.width, image.getWidth());
        EXPECT_EQ (c.height, image.getHeight());
        EXPECT_TRUE (image.hasAlphaChannel());

        // The drawable's bounds must start at the origin and equal the pixel size, because the
        // editor places pictures with drawAt at their natural size.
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
        // A null face stops this case, since every later check dereferences it.
        const auto face = typeface (c.font);
        ASSERT_NE (nullptr, face);
        EXPECT_EQ (juce::String ("Roboto"), face->getName());
        EXPECT_EQ (juce::String (c.style), face->getStyle());
        // It really draws: a glyph outline comes out of it.
        juce::Font font (face);
        juce::GlyphArrangement glyphs;
        // Only the outline's emptiness is checked, so any non-empty text would serve; a face with
        // no glyph outlines would fail here.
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
        // This pins the fill rule that contains() uses, so the holes and insides tested below
        // depend on it.
        EXPECT_TRUE (shape.isUsingNonZeroWinding());
        const auto bounds = shape.getBounds();
        const auto proportion = bounds.getWidth() / bounds.getHeight();
        // The tolerance is one percent of the expected ratio. For the bars tab, 122.87 / 95.13 ≈
        // 1.2916, so the measured ratio must lie within about ±0.0129 of that.
        EXPECT_NEAR (c.width / c.height, proportion, 0.01f * c.width / c.height)
            << bounds.getWidth() << " x " << bounds.getHeight();
    }
    // The plate is the exact diamond: its corners are the extremes of its bounds.
    const auto plate = path (Shape::plate).getBounds();
    // The bounds run from -264.57 to 716.24 across and from -148.34 to 832.48 down, the same
    // figures that give the plate entry its size in the table.
    EXPECT_NEAR (-264.57f, plate.getX(), 0.01f);
    EXPECT_NEAR (-148.34f, plate.getY(), 0.01f);
    EXPECT_NEAR (716.24f, plate.getRight(), 0.01f);
    EXPECT_NEAR (832.48f, plate.getBottom(), 0.01f);
    // This point is the centre of those bounds. (-200, -100) lies inside the bounds near their
    // top-left corner, so finding it outside shows the shape is not the whole rectangle.
    EXPECT_TRUE (path (Shape::plate).contains (225.83f, 342.07f));
    EXPECT_FALSE (path (Shape::plate).contains (-200.0f, -100.0f));

    // tabIcon(i) must give the same shape as the table's first five entries, compared by bounds.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (path (shapeCases[i].shape).getBounds(), tabIcon (i).getBounds()) << "tab " << i;
    // Indices outside 0 to 4 give an empty path rather than a wrapped or clamped icon.
    EXPECT_TRUE (tabIcon (-1).isEmpty());
    EXPECT_TRUE (tabIcon (5).isEmpty());
}

TEST_F (Resources, StepperSignsAreHolesInTheirTriangles)
{
    const struct
    {
        Shape shape;
        const char* name;
        // Points in inSign must fall outside the filled path (inside the sign's hole). Points in
        // inTriangle must fall inside it.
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
    // Walks the path's elements: it counts sub-paths and closes, records the point of each start
    // and line, and counts any other element as a curve.
    for (juce::Path::Iterator it (disc); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++subPaths;
        // This chain is separate from the sub-path check above, so a start element is both counted
        // and recorded as a vertex.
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
    // 126 vertices are the start point plus 125 lines. The close then joins the last vertex back
    // to the first.
    ASSERT_EQ (126u, vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Vertices are 0.05 rad apart, so 126 of them span 6.25 rad, just short of 2π. The centre
        // is (100, 150) and the radius 50: vertex 0 is (100, 100), and vertex 1 is about (102.499,
        // 100.062).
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
        // This relies on the numeral shapes being consecutive enumerators from numeral0, so
        // numeral0 + value names the same outline as numeral(value).
        EXPECT_EQ (outline.getBounds(), path (static_cast<Shape> ((int)Shape::numeral0 + value)).getBounds());
        widths[value] = outline.getBounds().getWidth();
    }
    // The "1" must be narrower than the "0", and the "10" wider than every single digit.
    EXPECT_LT (widths[1], widths[0]);
    for (int value = 0; value < 10; ++value)
        EXPECT_GT (widths[10], widths[value]) << value;
    // The "8" has two counters: the middle of each lower and upper bowl is open.
    const auto eight = numeral (8).getBounds();
    // Sample points at 27% and 72% of the height on the centre line must be unfilled.
    EXPECT_FALSE (numeral (8).contains (eight.getCentreX(), eight.getY() + eight.getHeight() * 0.27f));
    EXPECT_FALSE (numeral (8).contains (eight.getCentreX(), eight.getY() + eight.getHeight() * 0.72f));
    // Values outside 0 to 10 give an empty path.
    EXPECT_TRUE (numeral (-1).isEmpty());
    EXPECT_TRUE (numeral (11).isEmpty());
}

// --- Contact sheet --------------------------------------------------------------------------------

juce::AffineTransform stretchInto (const juce::Path& shape, juce::Rectangle<float> box)
{
    // Maps the path's bounds corner for corner onto the box, scaling x and y separately, so
    // proportions are not kept. Bounds (0, 0, 10, 20) into box (5, 5, 40, 40) give x' = 5 + 4x and
    // y' = 5 + 2y. Bounds with zero width or height give the identity, so such a path is drawn
    // unscaled.
    const auto b = shape.getBounds();
    if (b.isEmpty())
        return {};
    return juce::AffineTransform::fromTargetPoints (b.getTopLeft(), box.getTopLeft(), b.getTopRight(),
                                                    box.getTopRight(), b.getBottomLeft(), box.getBottomLeft());
}

/** A shape stretched into a box as the drawing code does: white on a dark plate, or (stepper) dark
    over a white rectangle that shows through the hole. */
void drawShapeBox (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> box, bool stepperStyle)
{
    // Fills the whole box first, then draws the shape inside a margin of 8% of the box width.
    g.setColour (stepperStyle ? juce::Colour (0xff9a9490) : juce::Colour (0xff3e3937));
    g.fillRect (box);
    const auto inner = box.reduced (box.getWidth() * 0.08f);
    if (stepperStyle)
    {
        g.setColour (juce::Colours::white);
        // In a 100-pixel box, inner is 84 pixels wide and this rectangle is inset a further 16.8
        // on each side, leaving 50.4 square. The dark shape drawn next covers it except where the
        // shape has holes or does not reach.
        g.fillRect (inner.reduced (inner.getWidth() * 0.2f));
        g.setColour (juce::Colour (0xff271813));
    }
    else
    {
        g.setColour (juce::Colours::white);
    }
    g.fillPath (shape, stretchInto (shape, inner));
}

/** The effect knob as its look draws it (layers, scale and ridges), for judging the shapes in use. */
void drawKnob (juce::Graphics& g, juce::Rectangle<int> area, float proportion, const juce::String& name)
{
    // The scale sweeps from 1.2π to 2.8π, which is 1.6π (288°), and t is the share of that sweep
    // given by proportion.
    const float start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    const auto x = (float)area.getX(), y = (float)area.getY(), w = (float)area.getWidth();
    // In the 81-pixel rows used by pagesInUse, r = (81 - 25) / 2 = 28 and cy = top + 45, so the
    // knob's lowest point sits 73 pixels down, inside the row.
    const auto r = ((float)area.getHeight() - 25.0f) * 0.5f;
    const auto cx = x + w * 0.5f, cy = y + 5.0f + r + 12.0f;
    const auto t = proportion * (end - start);
    const auto disc = path (Shape::knobDisc);
    // Copies the knob disc and stretches it into a circle of the given radius centred on (cx, cy).
    auto discOf = [&] (float radius)
    {
        auto d = disc;
        d.applyTransform (stretchInto (d, { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius }));
        return d;
    };
    // A radial gradient centred up and to the left of the knob centre. It reaches the outer colour
    // at 0.7√2 ≈ 0.99 of the radius, which is at the centre point.
    auto radial = [&] (juce::Colour inner, float radius, juce::Colour outer)
    { return juce::ColourGradient (inner, cx - 0.7f * radius, cy - 0.7f * radius, outer, cx, cy, true); };
    g.setColour (juce::Colour (0xff271813));
    // A 2 by 5 tick below the 16-pixel name line and above the disc.
    g.fillRect (x + (w - 2.0f) * 0.5f, y + 14.0f, 2.0f, 5.0f);
    g.setColour (juce::Colours::black);
    g.drawFittedText (name, area.withHeight (16), juce::Justification::centredTop, 1);
    // With r = 28 the layers have radii 26.6, 25.2, 15.12 and 12.096.
    const auto r1 = 0.95f * r, r2 = 0.9f * r, r3 = 0.54f * r, r4 = 0.432f * r;
    // The shadow offset scales with the layer; 0.12 × 26.6 = 3.19 truncates to 3 pixels.
    juce::DropShadow (juce::Colours::black, 10, { (int)(0.12f * r1), (int)(0.12f * r1) }).drawForPath (g, discOf (r1));
    g.setGradientFill (radial (juce::Colour (0xff8c8c8c), r1, juce::Colour (0xff323232)));
    g.fillPath (discOf (r1));
    g.setGradientFill (radial (juce::Colour (0xffc8c8c8), r2, juce::Colour (0xff323232)));
    g.fillPath (discOf (r2));
    // Each numeral is stretched into a box at the top of the r2 disc and then rotated by t -
    // i·sweep/10 about the centre. The numeral with i = 10·proportion ends up unrotated at the
    // top; with proportion 0.3 that is the "3".
    for (int i = 0; i <= 10; ++i)
    {
        const auto numberPath = numeral (i);
        // Digit boxes are 0.7 as wide as they are high; the "10" gets a square 0.2r box.
        const auto gw = (i == 10 ? 1.0f : 0.7f) * 0.2f * r;
        const auto transform = stretchInto (numberPath, { cx - gw * 0.5f, cy - r2 + 2.0f, gw, 0.2f * r })
                                   .rotated (t - (float)i * (end - start) / 10.0f, cx, cy);
        g.setColour (i == 5 ? juce::Colours::red : juce::Colours::white);
        g.fillPath (numberPath, transform);
    }
    juce::DropShadow (juce::Colours::black, 10, { (int)(0.27f * r3), (int)(0.27f * r3) }).drawForPath (g, discOf (r3));
    g.setGradientFill (radial (juce::Colour (0xffc8c8c8), r3, juce::Colour (0xff1e1e1e)));
    g.fillPath (discOf (r3));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 0.5f * r4, cy - 0.5f * r4,
                                             juce::Colour (0xff969696), cx + 10.0f, cy + 10.0f, true));
    g.fillPath (discOf (r4));
}

/** The two pages as the editor will show them: the faders on the board, the strips on the panel. */
juce::Image pagesInUse()
{
    // The board sits at x 8 and the panel at 816 (8 + 800 + 8). The panel is clipped to 800 by
    // 524, so 816 + 800 + 4 gives the 1620 width.
    juce::Image image (juce::Image::ARGB, 1620, 540, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff24201f));
    const juce::Font medium (typeface (Font::robotoMedium));
    const juce::Font bold (typeface (Font::robotoBold));

    {
        // Restores the origin on leaving the block, so the panel's setOrigin below counts from the
        // image's corner.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (8, 8);
        drawable (Picture::organBoard)->drawAt (g, 0.0f, 0.0f, 1.0f);
        const auto thumb = drawable (Picture::faderThumb);
        const struct
        {
            int left;
            const char* caption;
            float value;
        } faders[] = { { 130, "Chords volume", 0.3f }, { 530, "Main volume", 0.8f } };
        for (const auto& f : faders)
        {
            g.setColour (juce::Colour (0xff141414));
            g.fillRoundedRectangle ((float)f.left + 6.0f, 35.0f, 128.0f, 6.0f, 6.0f);
            g.setColour (juce::Colour (0xfff0f0f0));
            g.setFont (medium.withHeight (15.0f));
            g.drawText (f.caption, juce::Rectangle<float> ((float)f.left, 10.0f, 140.0f, 17.0f),
                        juce::Justification::centred);
            thumb->drawAt (g, (float)f.left + 128.0f * f.value, 26.0f, 1.0f);
        }
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (816, 8);
        // The panel picture is 900 by 555, so this clip trims its right 100 and bottom 31 pixels.
        g.reduceClipRegion (0, 0, 800, 524);
        drawable (Picture::effectPanel)->drawAt (g, 0.0f, 0.0f, 1.0f);
        const auto on = drawable (Picture::switchOn), off = drawable (Picture::switchOff);
        const auto plate = path (Shape::plate);
        const char* titles[] = { "EQ", "Tremolo", "Reverb", "Chorus" };
        // An empty label marks a slot with no knob, which the knob loop below skips.
        const char* knobs[][4] = { { "Low", "Mid", "High", "" },
                                   { "Speed", "Amplitude", "", "" },
                                   { "Room Size", "Tail", "Reflection Fact.", "Mix" },
                                   { "Streng.", "Speed.", "", "" } };
        // Four strips 200 wide fill the 800-pixel clip; each strip's saved state restores the
        // origin for the next.
        for (int k = 0; k < 4; ++k)
        {
            juce::Graphics::ScopedSaveState strip (g);
            g.setOrigin (200 * k, 0);
            const juce::Rectangle<float> bounds (0.0f, 0.0f, 200.0f, 524.0f);
            g.setFont (medium.withHeight (15.0f));
            // The EQ and Reverb strips are drawn switched on and the other two off.
            const bool isOn = k % 2 == 0;
            // Title plate, switches and knobs as the strip's look draws them.
            juce::Path p (plate);
            // The plate is stretched into the title box and filled. It is then stretched again
            // from its new bounds into a smaller box inside, for the white outline.
            p.applyTransform (stretchInto (p, { 15.0f, 5.0f, 170.0f, 30.0f }));
            juce::DropShadow (juce::Colours::white, 4, { 1, 1 }).drawForPath (g, p);
            g.setColour (isOn ? juce::Colour (0xffeb1e1e) : juce::Colour (0xff271813));
            g.fillPath (p);
            p.applyTransform (stretchInto (p, { 24.0f, 8.0f, 152.0f, 24.0f }));
            g.setColour (juce::Colour (0xfff5f5f5));
            g.strokePath (p, juce::PathStrokeType (1.5f));
            g.setFont (bold.withHeight (14.0f));
            g.drawText (titles[k], bounds.withHeight (40.0f), juce::Justification::centred);
            g.setFont (medium.withHeight (15.0f));
            // Only Tremolo gets a second switch, labelled "Stereo", 65 pixels below the first.
            for (int s = 0; s < (k == 1 ? 2 : 1); ++s)
            {
                const auto top = s == 0 ? 40.0f : 105.0f;
                g.setColour (juce::Colours::black);
                g.drawText (s == 0 ? "On/Off" : "Stereo", juce::Rectangle<float> (0.0f, top, 200.0f, 20.0f),
                            juce::Justification::centred);
                const juce::Rectangle<float> box (80.0f, top + 20.0f, 40.0f, 40.0f);
                juce::Path shadow;
                shadow.addRectangle (box);
                juce::DropShadow (juce::Colours::black, 4, { 2, 2 }).drawForPath (g, shadow);
                ((isOn != (s == 1)) ? on : off)->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
            }
            // Knob rows are 81 high from y 200. Each proportion is 0.1·(3i + k), so Reverb's
            // "Tail" (k 2, i 1) gets 0.5 and the scales differ from knob to knob.
            for (int i = 0; i < 4; ++i)
                if (*knobs[k][i] != 0)
                    drawKnob (g, { 0, 200 + 81 * i, 200, 81 }, 0.1f * (float)(3 * i + k), knobs[k][i]);
            // Three rounded borders over the strip's edge, from wide and faint to narrow and dark.
            for (auto [colour, width] :
                 { std::pair{ 0x33000000u, 6.0f }, { 0x66000000u, 4.0f }, { 0xcc000000u, 2.0f } })
            {
                g.setColour (juce::Colour (colour));
                g.drawRoundedRectangle (bounds, 4.0f, width);
            }
        }
    }
    return image;
}

TEST_F (Resources, ContactSheetShowsEveryPictureAndShape)
{
    constexpr int width = 1760, height = 1290;
    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff24201f));
    const juce::Font label (typeface (Font::robotoMedium));
    // Captions are clipped to a 600 by 18 box anchored at their top-left.
    auto caption = [&] (const juce::String& text, float x, float y)
    {
        g.setColour (juce::Colour (0xffd8d2cc));
        g.setFont (label.withHeight (15.0f));
        g.drawText (text, juce::Rectangle<float> (x, y, 600.0f, 18.0f), juce::Justification::topLeft);
    };

    // The two page pictures at natural size.
    caption ("organ board 800 x 524", 20.0f, 10.0f);
    // The board spans x 20 to 820 and the panel starts at 840; both start at y 32, and the taller
    // panel ends at 587.
    drawable (Picture::organBoard)->drawAt (g, 20.0f, 32.0f, 1.0f);
    caption ("effect panel 900 x 555", 840.0f, 10.0f);
    drawable (Picture::effectPanel)->drawAt (g, 840.0f, 32.0f, 1.0f);

    // The small pictures at natural size on the grounds they are drawn on, and four times enlarged.
    float x = 20.0f;
    // The small-picture row starts at y 610, below the pages.
    const float rowY = 610.0f;
    for (const auto& c : pictureCases)
    {
        if (c.width >= 800)
            continue;
        caption (juce::String (c.name) + " " + juce::String (c.width) + " x " + juce::String (c.height), x, rowY);
        const auto ground = c.picture == Picture::vendorLogo   ? juce::Colour (0xff3e3937)
                            : c.picture == Picture::faderThumb ? juce::Colour (0xff141414)
                                                               : juce::Colour (0xffd2d3d5);
        const auto opacity = c.picture == Picture::vendorLogo ? 0.9f : 1.0f;
        g.setColour (ground);
        // The ground leaves a 10-pixel margin on every side of the natural-size picture.
        g.fillRect (x, rowY + 22.0f, (float)c.width + 20.0f, (float)c.height + 20.0f);
        drawable (c.picture)->drawAt (g, x + 10.0f, rowY + 32.0f, opacity);
        constexpr float zoom = 4.0f;
        // The natural-size ground ends at rowY + height + 42, so the enlarged copy starts 10
        // pixels below it.
        const juce::Rectangle<float> big (x, rowY + 52.0f + (float)c.height, (float)c.width * zoom,
                                          (float)c.height * zoom);
        g.setColour (ground);
        g.fillRect (big);
        drawable (c.picture)->drawWithin (g, big, juce::RectanglePlacement::stretchToFit, opacity);
        // Each column takes the enlarged width (at least 120) plus 30. The thumb takes 150, each
        // switch 230 and the logo 398, so the font samples start at x 1028 and end at 1648, inside
        // the 1760 width.
        x += std::max ((float)c.width * zoom, 120.0f) + 30.0f;
    }
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (typeface (Font::robotoMedium)).withHeight (22.0f));
    g.drawText ("Roboto Medium: Main volume  Chords volume  0123456789",
                juce::Rectangle<float> (x, rowY + 30.0f, 620.0f, 30.0f), juce::Justification::left);
    g.setFont (juce::Font (typeface (Font::robotoBold)).withHeight (22.0f));
    g.drawText ("Roboto Bold: EQ  Tremolo  Reverb  Chorus", juce::Rectangle<float> (x, rowY + 70.0f, 620.0f, 30.0f),
                juce::Justification::left);

    // Every shape stretched into a box, then at the sizes the editor draws them.
    constexpr float box = 100.0f, pitch = 120.0f;
    const float shapeY = 1010.0f;
    for (size_t i = 0; i < std::size (shapeCases); ++i)
    {
        const auto& c = shapeCases[i];
        const auto bx = 20.0f + pitch * (float)i;
        const bool stepper = c.shape == Shape::plus || c.shape == Shape::minus;
        caption (c.name, bx, shapeY - 20.0f);
        drawShapeBox (g, path (c.shape), { bx, shapeY, box, box }, stepper);
        // Every shape leaves ink in its box.
        int ink = 0;
        for (int py = (int)shapeY; py < (int)(shapeY + box); py += 2)
            for (int px = (int)bx; px < (int)(bx + box); px += 2)
            {
                const auto brightness = sheet.getPixelAt (px, py).getBrightness();
                ink += (stepper ? brightness < 0.2f : brightness > 0.9f) ? 1 : 0;
            }
        EXPECT_GT (ink, 100) << c.name;

        // Actual size: tabs 26 on the front tab's plate, the panic icon 35, the steppers 20.
        const auto actual = i < 5 ? 26.0f : c.shape == Shape::panic ? 35.0f : stepper ? 20.0f : 0.0f;
        if (actual > 0.0f)
        {
            // The small box is centred under the big one, at bx + 50, and starts 16 pixels below
            // it, with a 6-pixel margin around the shape.
            const juce::Rectangle<float> small (bx + 50.0f - actual * 0.5f - 6.0f, shapeY + 116.0f, actual + 12.0f,
                                                actual + 12.0f);
            g.setColour (stepper ? juce::Colour (0xff3e3937) : juce::Colour (0xff271813));
            g.fillRect (small);
            const auto inner = small.reduced (6.0f);
            if (stepper)
            {
                g.setColour (juce::Colours::white);
                // A fixed 10 by 8 white patch sits left in the plus's 20-pixel inner box and right
                // in the minus's.
                g.fillRect (c.shape == Shape::plus
                                ? juce::Rectangle<float> (inner.getX() + 1.0f, inner.getY() + 6.0f, 10.0f, 8.0f)
                                : juce::Rectangle<float> (inner.getX() + 9.0f, inner.getY() + 6.0f, 10.0f, 8.0f));
                g.setColour (juce::Colour (0xff271813));
            }
            else
            {
                g.setColour (juce::Colours::white);
            }
            const auto shape = path (c.shape);
            g.fillPath (shape, stretchInto (shape, inner));
        }
    }
    // Cells are 70 apart and reduced by 6, leaving glyph boxes of 30 by 48 (48 by 48 for "10").
    // The row ends at x 780, left of the caption at 800.
    for (int value = 0; value <= 10; ++value)
    {
        // As on the knob scale: stretched into boxes 0.7 as wide as high ("10" square).
        const juce::Rectangle<float> cell (20.0f + 70.0f * (float)value, shapeY + 180.0f, value == 10 ? 60.0f : 42.0f,
                                           60.0f);
        g.setColour (juce::Colour (0xff3e3937));
        g.fillRect (cell);
        const auto outline = numeral (value);
        g.setColour (value == 5 ? juce::Colours::red : juce::Colours::white);
        g.fillPath (outline, stretchInto (outline, cell.reduced (6.0f)));
    }
    caption ("numerals 0 to 10, stretched as on the knob scale", 800.0f, shapeY + 200.0f);

    // Both images are written as snapshots; the pages picture goes under its own name, and each
    // write must leave a file on disk.
    const auto file = velmarin::test::writeSnapshot (sheet, "contact-sheet");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (velmarin::test::writeSnapshot (pagesInUse(), "contact-sheet-pages").existsAsFile());
}
} // namespace
