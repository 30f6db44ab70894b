/*
 * Paints the editor's bitmap art with fixed sizes, coordinates and seeds, so every build yields
 * the same images. organBoard and effectPanel first set every pixel from noise through fillPixels
 * and then paint on top with juce::Graphics; the other pictures start transparent and are only
 * painted. Painting follows painter's order, each step covering what came before, so the fader
 * beds and pilot lamp, drawn last, sit over the fascia trim and its shadow. The Faces argument
 * supplies the typefaces for all lettering, which is drawn as filled outlines.
 */
#include "Pictures.h"

#include <cmath>

namespace velmarin::art
{
namespace
{
using juce::Colour;
using juce::Point;
using Rect = juce::Rectangle<float>;

// Where the page's faders lie on the board, and the strip of their track.
constexpr int faderLefts[] = { 130, 530 };
// faderTop puts each fader track at y 35, and faderWidth minus 12 gives its 128-pixel length, for
// beds drawn at each of faderLefts.
constexpr float faderTop = 10.0f, faderWidth = 140.0f;
// Rows above this are brushed metal and rows from it down are wood; the chrome trim and its shadow
// are placed from it as well.
constexpr float fasciaHeight = 64.0f;

/** Dark lacquered rosewood: grain lines bent by a slow figure, long fibres, fine pores. */
Colour woodAt (const ValueNoise& figure, const ValueNoise& fibre, int x, int y)
{
    const auto fx = (float)x, fy = (float)y;
    // The figure noise varies about 3.4 times faster down than across, so its features stretch
    // along x, and up to 70 pixels of it shift where each grain line falls.
    const auto warp = figure.fractal (fx * 0.0032f, fy * 0.011f, 3) * 70.0f;
    // A sine across y makes stripes running along x, one every 2π / 0.23, about 27 pixels, bent by
    // warp and by up to 3 radians from a second read; 0.5 + 0.5 sin keeps it within 0 to 1.
    const auto wave = 0.5f + 0.5f * std::sin ((fy + warp) * 0.23f + 3.0f * figure.at (fx * 0.006f + 40.0f, fy * 0.03f));
    // Sampled 0.55 per pixel down but 0.0045 across, so fibres are long along x and change almost
    // every row.
    const auto fibres = fibre.fractal (fx * 0.0045f, fy * 0.55f, 3);
    const auto pores = grain (x, y, 7);
    // Open pores: short dark dashes along the grain.
    const auto pore = fibre.at (fx * 0.09f + 13.0f, fy + 7.0f);
    // Only noise above 0.8 cuts a pore, up to (1 - 0.8) * 1.6 = 0.32 darker, so most pixels have
    // none.
    const auto poreDepth = pore > 0.8f ? (pore - 0.8f) * 1.6f : 0.0f;
    // Squaring the wave narrows the bright bands; fibres weigh most, moving t by up to 0.45 either
    // way before the clamp.
    auto t = 0.18f + 0.34f * wave * wave + 0.9f * (fibres - 0.5f) + 0.07f * (pores - 0.5f) - poreDepth;
    t = juce::jlimit (0.0f, 1.0f, t);
    const Colour deep (0xff0f0806), mid (0xff26140d), warm (0xff3b2015);
    // A two-part ramp: t = 0.275 lands halfway between deep and mid, t = 0.775 halfway between mid
    // and warm.
    const auto colour = t < 0.55f ? mix (deep, mid, t / 0.55f) : mix (mid, warm, (t - 0.55f) / 0.45f);
    // Broad, faint changes of tone across the veneer, as no two leaves of it are alike.
    const auto tone = 0.85f + 0.3f * figure.fractal (fx * 0.0018f + 90.0f, fy * 0.005f + 30.0f, 2);
    // tone runs from 0.85 to 1.15, so brightness changes by up to 15% either way.
    return colour.withMultipliedBrightness (tone);
}

/** Dark anodised metal brushed along x. */
Colour darkMetalAt (const ValueNoise& streaks, int x, int y)
{
    // x is scaled by 0.02 but y not at all, so each row reads a different lattice row and streaks
    // run along x; v stays within about 0.105 plus or minus 0.024.
    const auto v =
        0.105f + 0.03f * (streaks.fractal ((float)x * 0.02f, (float)y, 2) - 0.5f) + 0.018f * (grain (x, y, 31) - 0.5f);
    // Red is raised 2% and blue lowered 3%, a faint warm tint.
    return Colour::fromFloatRGBA (v * 1.02f, v, v * 0.97f, 1.0f);
}

/** A rounded plate sunk into the surface: darker floor, shadowed upper rim, lit lower lip. */
void recess (juce::Graphics& g, Rect area, float corner, Colour top, Colour bottom)
{
    juce::Path plate;
    plate.addRoundedRectangle (area, corner);
    // The floor shades from the top colour down to the bottom colour.
    g.setGradientFill (juce::ColourGradient (top, area.getTopLeft(), bottom, area.getBottomLeft(), false));
    g.fillPath (plate);
    {
        // Inner shadow along the top and left edges.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plate);
        // With non-zero winding off, the two rounded rectangles form a 6-pixel ring around the
        // plate; its shadow, clipped to the plate and offset by (1, 2), falls only inside along
        // the top and left.
        juce::Path rim;
        rim.addRoundedRectangle (area.expanded (6.0f), corner + 6.0f);
        rim.addRoundedRectangle (area, corner);
        rim.setUsingNonZeroWinding (false);
        juce::DropShadow (juce::Colours::black.withAlpha (0.85f), 6, { 1, 2 }).drawForPath (g, rim);
    }
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The line lies half a pixel below the bottom edge and is shortened by corner at each end so
    // it stays on the straight part.
    g.drawLine (area.getX() + corner, area.getBottom() + 0.5f, area.getRight() - corner, area.getBottom() + 0.5f, 1.0f);
}

void drawFaderBed (juce::Graphics& g, float left)
{
    // The plate reaches 14 pixels past the fader's span on each side and runs from y 5 to 58.
    const Rect plate (left - 14.0f, 5.0f, faderWidth + 28.0f, 53.0f);
    recess (g, plate, 6.0f, Colour (0xff1d1a18), Colour (0xff34302d));

    // The slot the track lies in: a shadow above it and a lit lip below, so the dark track reads as
    // a groove cut into the plate.
    const float trackX = left + 6.0f, trackY = faderTop + 25.0f, trackW = faderWidth - 12.0f;
    juce::Path slot;
    // The slot is 3 pixels larger than the track on every side, with fully rounded ends.
    slot.addRoundedRectangle (trackX - 3.0f, trackY - 3.0f, trackW + 6.0f, 12.0f, 6.0f);
    g.setColour (Colour (0xff4a4541));
    g.fillPath (slot);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Darkens the upper 4 pixels of the slot as the shadow above the track.
    g.fillRoundedRectangle (trackX - 3.0f, trackY - 3.0f, trackW + 6.0f, 4.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRoundedRectangle (trackX, trackY + 7.5f, trackW, 1.0f, 0.5f);

    // A scale of eleven ticks under the travel of the thumb's centre line.
    for (int i = 0; i <= 10; ++i)
    {
        // Ticks sit every 12.8 pixels along the 128-pixel track: with left 130 the track starts at
        // 136, so the tick at i = 5 is at round(200) - 0.5 = 199.5.
        const auto x = std::round (trackX + trackW * (float)i / 10.0f) - 0.5f;
        // Ticks 0, 5 and 10 are longer and brighter.
        const auto major = i % 5 == 0;
        g.setColour (Colour (0xffb9b2aa).withAlpha (major ? 0.75f : 0.45f));
        g.fillRect (x, trackY + 10.0f, 1.0f, major ? 5.0f : 3.0f);
    }

    // Each screw sits in the plate's 14-pixel margin beside the track; its slot angle grows with
    // left, so the left screws of beds at 130 and 530 turn 1.6 and 5.6 radians.
    screw (g, { left - 7.0f, 31.5f }, 3.4f, 0.3f + left * 0.01f);
    screw (g, { left + faderWidth + 7.0f, 31.5f }, 3.4f, 1.1f + left * 0.013f);
}

void drawPilotLamp (juce::Graphics& g, Point<float> centre)
{
    // The lit jewel: a glow on the fascia, a chrome bezel, a red lens with a bright core.
    g.setGradientFill (juce::ColourGradient (Colour (0x66ff3a1a), centre, Colour (0x00ff3a1a),
                                             centre + Point<float> (18.0f, 0.0f), true));
    // A radial fade from translucent red at the centre to clear 18 pixels out fills a 36-pixel
    // circle.
    g.fillEllipse (Rect (36.0f, 36.0f).withCentre (centre));
    juce::Path bezel;
    bezel.addEllipse (Rect (17.0f, 17.0f).withCentre (centre));
    // The shadow goes down first so the chrome covers its inner part.
    shadowUnder (g, bezel, juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 });
    g.setGradientFill (juce::ColourGradient (Colour (0xffe6e6e6), centre - Point<float> (5.0f, 6.0f),
                                             Colour (0xff3c3c3e), centre + Point<float> (5.0f, 7.0f), false));
    g.fillPath (bezel);
    g.setGradientFill (juce::ColourGradient (Colour (0xffffe0b0), centre - Point<float> (1.0f, 1.5f),
                                             Colour (0xff8a0c06), centre + Point<float> (6.0f, 6.0f), true));
    // An 11-pixel lens inside the 17-pixel bezel leaves a 3-pixel chrome ring.
    g.fillEllipse (Rect (11.0f, 11.0f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // A small bright speck up and to the left of the centre.
    g.fillEllipse (Rect (3.0f, 2.0f).withCentre (centre - Point<float> (2.0f, 2.5f)));
}

void drawNamePlate (juce::Graphics& g, const Faces& faces, Point<float> centre)
{
    // A 252 by 60 plate centred on the given point.
    const auto area = Rect (252.0f, 60.0f).withCentre (centre);
    juce::Path plate;
    plate.addRoundedRectangle (area, 5.0f);
    shadowUnder (g, plate, juce::Colours::black.withAlpha (0.8f), 9, { 0, 4 });

    // Brushed brass: a warm sweep of light across the plate, then fine streaks along it.
    juce::ColourGradient brass (Colour (0xff9c7b43), area.getTopLeft(), Colour (0xff7a5a2c), area.getBottomRight(),
                                false);
    brass.addColour (0.35, Colour (0xffd9bd80));
    brass.addColour (0.55, Colour (0xffb8985c));
    brass.addColour (0.8, Colour (0xffcfb175));
    g.setGradientFill (brass);
    g.fillPath (plate);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plate);
        // A fixed seed keeps the streaks the same on every build.
        juce::Random random (77);
        // One streak per half-pixel row, light or dark at random, 0.015 to 0.065 opaque, starting
        // within 30 pixels of the left edge and 120 to 340 long, all clipped to the plate.
        for (float y = area.getY(); y < area.getBottom(); y += 0.5f)
        {
            const auto light = random.nextBool();
            g.setColour (
                (light ? juce::Colours::white : juce::Colours::black).withAlpha (0.015f + 0.05f * random.nextFloat()));
            const auto x0 = area.getX() + random.nextFloat() * 60.0f - 30.0f;
            g.fillRect (x0, y, 120.0f + random.nextFloat() * 220.0f, 0.5f);
        }
    }
    // Raised, so the rim is light at the top left and dark at the bottom right.
    bevel (g, plate, true, 1.5f, 0.5f);
    g.setColour (Colour (0xff3a2812).withAlpha (0.8f));
    g.strokePath (plate, juce::PathStrokeType (0.8f));

    // An engraved border line inside the edge.
    juce::Path border;
    border.addRoundedRectangle (area.reduced (7.0f), 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // The light copy sits 0.8 pixels lower under the dark line, leaving a lit lower edge below it.
    g.strokePath (border, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (Colour (0xff3b2a12).withAlpha (0.75f));
    g.strokePath (border, juce::PathStrokeType (0.8f));

    // The name, engraved: a dark cut with light caught on its lower edge.
    const auto name = centredText (fontOf (faces.medium, 33.0f, 0.16f), "Velmarin", centre + Point<float> (0.0f, 0.5f));
    g.setColour (Colour (0xfff2dfb0).withAlpha (0.55f));
    g.fillPath (name, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (Colour (0xff2b1d0b).withAlpha (0.92f));
    g.fillPath (name);
}

void drawDrawbars (juce::Graphics& g, const Faces& faces, float centreX, float top)
{
    // A row of nine drawbars at rest, in the customary colours of an organ's harmonic bars.
    struct Bar
    {
        const char* footage;
        Colour colour;
        Colour ink;
    };
    const Colour brown (0xff5b2d1a), white (0xffe8e1d2), black (0xff161312);
    const Bar bars[] = { { "16", brown, white },      { "5\u2153", brown, white }, { "8", white, black },
                         { "4", white, black },       { "2\u2154", black, white }, { "2", white, black },
                         { "1\u2157", black, white }, { "1\u2153", black, white }, { "1", white, black } };
    constexpr float pitch = 34.0f, width = 26.0f, headHeight = 46.0f;
    // The row spans nine pitches less one gap: 9 * 34 - 8 = 298 pixels, so with centreX 400 the
    // first bar starts at 251.
    const float left = centreX - (pitch * 9.0f - (pitch - width)) * 0.5f;

    // The black bezel the bars come out of, with a chrome edge.
    const Rect strip (left - 12.0f, top, pitch * 9.0f - (pitch - width) + 24.0f, 22.0f);
    // The bezel reaches 12 pixels past the row on each side: 322 wide from x 239 when centreX is
    // 400, and 22 tall.
    juce::Path stripPath;
    stripPath.addRoundedRectangle (strip, 4.0f);
    shadowUnder (g, stripPath, juce::Colours::black.withAlpha (0.75f), 6, { 0, 3 });
    g.setGradientFill (juce::ColourGradient (Colour (0xff2a2828), strip.getTopLeft(), Colour (0xff0c0b0b),
                                             strip.getBottomLeft(), false));
    g.fillPath (stripPath);
    bevel (g, stripPath, true, 1.2f, 0.45f);

    for (int i = 0; i < 9; ++i)
    {
        const auto& bar = bars[i];
        // Bars stand 34 apart, leaving 8 pixels between heads.
        const auto x = left + pitch * (float)i;
        // The slot, and the bar's stem entering it.
        g.setColour (Colour (0xff030303));
        // Slot and stem are both centred on the bar, 12 and 8 pixels wide.
        g.fillRoundedRectangle (x + width * 0.5f - 6.0f, top + 5.0f, 12.0f, 17.0f, 2.0f);
        // Both gradient points share one y, so the stem is shaded only across its width.
        g.setGradientFill (juce::ColourGradient (Colour (0xff8d8a86), x + width * 0.5f - 4.0f, 0.0f,
                                                 Colour (0xff3e3c3a), x + width * 0.5f + 4.0f, 0.0f, false));
        g.fillRect (x + width * 0.5f - 4.0f, top + 12.0f, 8.0f, 16.0f);

        // The head: a rounded grip, lit from the left like a turned piece of plastic.
        const Rect head (x, top + 26.0f, width, headHeight);
        juce::Path headPath;
        // Only the bottom two corners are rounded, so the head meets the stem squarely.
        headPath.addRoundedRectangle (head.getX(), head.getY(), head.getWidth(), head.getHeight(), 5.0f, 5.0f, false,
                                      false, true, true);
        shadowUnder (g, headPath, juce::Colours::black.withAlpha (0.8f), 5, { 1, 3 });
        // Brighter at the left edge and darker at the right, with two stops between for a rounded
        // look.
        juce::ColourGradient body (bar.colour.brighter (0.35f), head.getX(), 0.0f, bar.colour.darker (0.6f),
                                   head.getRight(), 0.0f, false);
        body.addColour (0.3, bar.colour.brighter (0.15f));
        body.addColour (0.7, bar.colour);
        g.setGradientFill (body);
        g.fillPath (headPath);
        // A white sheen fading over the top 14 pixels of the head.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.25f), 0.0f, head.getY(),
                                                 juce::Colours::transparentWhite, 0.0f, head.getY() + 14.0f, false));
        g.fillPath (headPath);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (headPath, juce::PathStrokeType (0.8f));

        // The footage strings hold characters outside ASCII, hence read as UTF-8; labels sit 9
        // pixels below the head's centre.
        const auto label = centredText (fontOf (faces.bold, 11.0f), juce::CharPointer_UTF8 (bar.footage),
                                        head.getCentre() + Point<float> (0.0f, 9.0f));
        g.setColour (bar.ink.withAlpha (0.85f));
        g.fillPath (label);
    }
}

void drawFelt (juce::Graphics& g, const Rect& area)
{
    // The red felt strip of a key slip, where the keys begin below the board.
    g.setColour (Colour (0xff5a1513));
    g.fillRect (area);
    juce::Random random (91);
    // 1600 one-pixel specks of lighter or darker red, placed with a fixed seed, texture the felt.
    for (int i = 0; i < 1600; ++i)
    {
        const auto x = area.getX() + random.nextFloat() * area.getWidth();
        const auto y = area.getY() + random.nextFloat() * area.getHeight();
        g.setColour ((random.nextBool() ? Colour (0xff7a2220) : Colour (0xff2a0707)).withAlpha (0.5f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + 5.0f, false));
    g.fillRect (area);
}
} // namespace

juce::Image organBoard (const Faces& faces)
{
    constexpr int width = 800, height = 524;
    juce::Image image (juce::Image::ARGB, width, height, true);
    // Three noise fields with fixed seeds: two for the wood and one for the fascia metal.
    const ValueNoise figure (11), fibre (12), streaks (13);
    fillPixels (image, [&] (int x, int y)
                { return (float)y < fasciaHeight ? darkMetalAt (streaks, x, y) : woodAt (figure, fibre, x, y); });

    juce::Graphics g (image);
    const Rect board (0.0f, 0.0f, (float)width, (float)height);
    const Rect body (0.0f, fasciaHeight, (float)width, (float)height - fasciaHeight);

    // Lacquer: a broad soft highlight high on the left, a reflection band, and darker corners.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), 290.0f, 150.0f,
                                             juce::Colours::transparentWhite, 290.0f + 460.0f, 150.0f, true));
    // A radial highlight centred at (290, 150), fading out over 460 pixels, laid only on the wood.
    g.fillRect (body);
    {
        // Clear at y 72 and 132 with its peak at 45% between, about y 99; the fill covers rows 70
        // to 140.
        juce::ColourGradient band (juce::Colours::transparentWhite, 0.0f, 72.0f, juce::Colours::transparentWhite, 0.0f,
                                   132.0f, false);
        band.addColour (0.45, juce::Colours::white.withAlpha (0.05f));
        g.setGradientFill (band);
        g.fillRect (body.withHeight (70.0f).withY (70.0f));
    }
    // Radial from (400, 290): clear at the centre, darkening towards 0.55 black 520 pixels out, so
    // the corners darken.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 400.0f, 290.0f,
                                             juce::Colours::black.withAlpha (0.55f), 400.0f + 520.0f, 290.0f, true));
    g.fillRect (body);

    // A pale inlaid line frames the console front.
    juce::Path inlay;
    // The pale line is drawn over a darker copy 1.2 pixels lower.
    inlay.addRoundedRectangle (Rect (24.0f, 88.0f, 752.0f, 400.0f), 14.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (inlay, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.2f));
    g.setColour (Colour (0xffa88658).withAlpha (0.55f));
    g.strokePath (inlay, juce::PathStrokeType (1.4f));

    // Name plate, drawbars and felt go onto the wood before the fascia's shadow, which reaches
    // only rows 66 to 80.
    drawNamePlate (g, faces, { 400.0f, 194.0f });
    drawDrawbars (g, faces, 400.0f, 314.0f);
    drawFelt (g, Rect (0.0f, 514.0f, (float)width, 10.0f));

    // The fascia: dark instrument panel across the top, edged with a chrome trim that casts a
    // shadow onto the wood.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, fasciaHeight + 2.0f,
                                             juce::Colours::transparentBlack, 0.0f, fasciaHeight + 16.0f, false));
    // The trim's shadow falls on rows 66 to 80, from 0.6 black to clear.
    g.fillRect (0.0f, fasciaHeight + 2.0f, (float)width, 14.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.15f), 0.0f, fasciaHeight, false));
    // Lightens the top of the fascia and darkens its bottom.
    g.fillRect (0.0f, 0.0f, (float)width, fasciaHeight);
    juce::ColourGradient chrome (Colour (0xffd8d6d2), 0.0f, fasciaHeight - 1.0f, Colour (0xff4a4846), 0.0f,
                                 fasciaHeight + 2.0f, false);
    g.setGradientFill (chrome);
    // A 3-pixel trim on rows 63 to 66, straddling the line between metal and wood.
    g.fillRect (0.0f, fasciaHeight - 1.0f, (float)width, 3.0f);

    // Beds and lamp come last so they lie over the fascia shading and the trim.
    for (auto left : faderLefts)
        drawFaderBed (g, (float)left);
    drawPilotLamp (g, { 400.0f, 31.0f });

    return image;
}

juce::Image effectPanel()
{
    constexpr int width = 900, height = 555;
    juce::Image image (juce::Image::ARGB, width, height, true);
    const ValueNoise streaks (21), cloud (22);
    // One random brightness per row, from a fixed seed, adds the fine horizontal lines of
    // brushing.
    std::vector<float> rowShade ((size_t)height);
    {
        juce::Random random (23);
        for (auto& r : rowShade)
            r = random.nextFloat();
    }
    fillPixels (image,
                [&] (int x, int y)
                {
                    // v sits near 0.845, moved by row shade, streaks (x scaled by 0.011, y
                    // unscaled so each row differs), broad clouds and pixel grain; together they
                    // shift it by at most about 0.061.
                    const auto v = 0.845f + 0.022f * (rowShade[(size_t)y] - 0.5f) +
                                   0.05f * (streaks.fractal ((float)x * 0.011f, (float)y, 3) - 0.5f) +
                                   0.03f * (cloud.fractal ((float)x * 0.004f, (float)y * 0.008f, 2) - 0.5f) +
                                   0.02f * (grain (x, y, 24) - 0.5f);
                    // Blue stays highest, giving a slightly cool grey.
                    return Colour::fromFloatRGBA (v * 0.985f, v * 0.99f, v, 1.0f);
                });

    juce::Graphics g (image);
    const Rect panel (0.0f, 0.0f, (float)width, (float)height);

    // Light from above, with two soft sheen bands across the brushing.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.07f), 0.0f, 524.0f, false));
    // Lightens the top and darkens towards y 524; below that the end colour continues.
    g.fillRect (panel);
    // Sheen runs across x from 0 to 800, peaking at 224 and 624 with a clear gap at 400.
    juce::ColourGradient sheen (juce::Colours::transparentWhite, 0.0f, 0.0f, juce::Colours::transparentWhite, 800.0f,
                                0.0f, false);
    sheen.addColour (0.28, juce::Colours::white.withAlpha (0.10f));
    sheen.addColour (0.5, juce::Colours::transparentWhite);
    sheen.addColour (0.78, juce::Colours::white.withAlpha (0.07f));
    g.setGradientFill (sheen);
    g.fillRect (panel);

    for (int strip = 0; strip < 4; ++strip)
    {
        // Four strips, each 200 pixels wide.
        const auto x0 = 200.0f * (float)strip;
        // Engraved dividers between the strips and a fine rule between switches and knobs.
        if (strip > 0)
        {
            // Each divider is a dark line just left of the boundary and a light one just right of
            // it.
            g.setColour (juce::Colours::black.withAlpha (0.28f));
            g.fillRect (x0 - 1.0f, 0.0f, 1.0f, 524.0f);
            g.setColour (juce::Colours::white.withAlpha (0.75f));
            g.fillRect (x0 + 1.0f, 0.0f, 1.0f, 524.0f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        // A dark line at row 184 over a light one at row 185, 152 pixels long.
        g.fillRect (x0 + 24.0f, 184.0f, 152.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.fillRect (x0 + 24.0f, 185.0f, 152.0f, 1.0f);

        // Each strip's four screws sit 11.5 pixels in from its sides, at y 11.5 and 512.5, their
        // slots turned by offsets from a per-strip angle.
        const auto angle = 0.4f + 0.7f * (float)strip;
        screw (g, { x0 + 11.5f, 11.5f }, 4.2f, angle);
        screw (g, { x0 + 188.5f, 11.5f }, 4.2f, angle + 0.5f);
        screw (g, { x0 + 11.5f, 512.5f }, 4.2f, angle + 0.9f);
        screw (g, { x0 + 188.5f, 512.5f }, 4.2f, angle + 0.2f);
    }
    return image;
}

juce::Image faderThumb()
{
    juce::Image image (juce::Image::ARGB, 12, 24, true);
    juce::Graphics g (image);
    // The body is inset half a pixel, so the 1-pixel outline stroked last covers exactly the
    // outermost rows and columns.
    const Rect body (0.5f, 0.5f, 11.0f, 23.0f);
    juce::Path cap;
    cap.addRoundedRectangle (body, 2.5f);

    // Satin aluminium, rounded across its width.
    juce::ColourGradient across (Colour (0xff8e8e90), 0.0f, 0.0f, Colour (0xff7c7c7e), 12.0f, 0.0f, false);
    // The lightest stop at a quarter of the width puts the highlight on the left side.
    across.addColour (0.25, Colour (0xfff4f4f2));
    across.addColour (0.55, Colour (0xffd6d6d4));
    g.setGradientFill (across);
    g.fillPath (cap);
    // A vertical overlay lightens the top and darkens the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.25f), 0.0f, 24.0f, false));
    g.fillPath (cap);

    // Grip ridges above and below the centre line.
    for (float y : { 4.0f, 6.0f, 17.0f, 19.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        // Each ridge is a dark line with a thinner light line just below it.
        g.fillRect (1.5f, y, 9.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.fillRect (1.5f, y + 1.0f, 9.0f, 0.6f);
    }

    // The centre line marks the value.
    g.setColour (Colour (0xff141414));
    // Two pixels wide at x 5 to 7, centred on the 12-pixel width.
    g.fillRect (5.0f, 2.0f, 2.0f, 20.0f);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (cap, juce::PathStrokeType (1.0f));
    return image;
}

juce::Image switchPicture (bool on)
{
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (image);
    const Rect whole (0.0f, 0.0f, 50.0f, 50.0f);

    // The bezel: dark gunmetal with a bevelled edge.
    juce::Path bezel;
    bezel.addRoundedRectangle (whole, 6.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff4a4a4e), 0.0f, 0.0f, Colour (0xff121214), 0.0f, 50.0f, false));
    g.fillPath (bezel);
    bevel (g, bezel, true, 1.5f, 0.45f);

    const Rect well (5.0f, 5.0f, 40.0f, 40.0f);
    g.setColour (Colour (0xff050505));
    g.fillRoundedRectangle (well, 5.0f);

    // The well is 40 pixels square inside the 50-pixel bezel, and the 35-pixel cap leaves a
    // 2.5-pixel dark gap within it; all share the centre (25, 25).
    const Rect capArea (7.5f, 7.5f, 35.0f, 35.0f);
    juce::Path cap;
    cap.addRoundedRectangle (capArea, 4.0f);
    const auto centre = capArea.getCentre();

    if (on)
    {
        // Light spills out of the well onto the bezel.
        juce::Image glow (juce::Image::ARGB, 50, 50, true);
        {
            juce::Graphics gg (glow);
            gg.setColour (Colour (0xffff3a1c));
            gg.fillRoundedRectangle (capArea.expanded (1.0f), 5.0f);
        }
        // The glow is a red copy of the cap one pixel larger, blurred and drawn at 0.9 opacity
        // before the cap, so only what spreads past the cap shows.
        blur (glow, 3);
        g.setOpacity (0.9f);
        g.drawImageAt (glow, 0, 0);
        g.setOpacity (1.0f);

        // Radial from just above the centre, pale at the middle, through orange and red to deep
        // red about 28 pixels away.
        juce::ColourGradient lit (Colour (0xffffe6b8), centre - Point<float> (0.0f, 2.0f), Colour (0xffc8120c),
                                  centre + Point<float> (19.0f, 19.0f), true);
        lit.addColour (0.3, Colour (0xffff8a4a));
        lit.addColour (0.65, Colour (0xffff3a1e));
        g.setGradientFill (lit);
        g.fillPath (cap);
    }
    else
    {
        // The unlit cap darkens from a dull red just above the centre to near black about 30
        // pixels away.
        juce::ColourGradient dark (Colour (0xff5a2622), centre - Point<float> (0.0f, 4.0f), Colour (0xff1e0a09),
                                   centre + Point<float> (19.0f, 19.0f), true);
        dark.addColour (0.5, Colour (0xff3c1614));
        g.setGradientFill (dark);
        g.fillPath (cap);
    }

    // The lens: a fine frosting and a specular highlight across its upper half.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (cap);
        for (int y = 8; y < 43; ++y)
            for (int x = 8; x < 43; ++x)
            {
                // Each cap pixel gets a speck lighter or darker by how far its grain value lies
                // from 0.5, at most 0.05 opaque; the seed differs between on and off, so the two
                // frostings differ.
                const auto n = grain (x, y, on ? 41u : 42u);
                g.setColour ((n > 0.5f ? juce::Colours::white : juce::Colours::black)
                                 .withAlpha (0.05f * std::abs (n - 0.5f) * 2.0f));
                g.fillRect (x, y, 1, 1);
            }
        // The highlight fades from y 8 to 24 and is stronger when on, 0.45 against 0.22.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (on ? 0.45f : 0.22f), 0.0f, 8.0f,
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, 24.0f, false));
        g.fillRoundedRectangle (capArea.getX() + 2.0f, capArea.getY() + 1.0f, capArea.getWidth() - 4.0f, 15.0f, 3.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (cap, juce::PathStrokeType (1.0f));
    return image;
}

juce::Image vendorLogo (const Faces& faces)
{
    juce::Image image (juce::Image::ARGB, 92, 60, true);
    juce::Graphics g (image);
    const Colour ink (0xffeee8df);

    // Five organ pipes on a rail: each a body with a mouth cut into it and a tapering foot.
    juce::Path pipes;
    // Even-odd filling turns each mouth, drawn inside its pipe's body, into a hole.
    pipes.setUsingNonZeroWinding (false);
    // Heights rise to the middle pipe and fall again symmetrically.
    const float heights[] = { 17.0f, 23.0f, 29.0f, 23.0f, 17.0f };
    constexpr float pipeWidth = 8.0f, gap = 3.0f, foot = 6.0f, rail = 34.0f;
    // Five pipes and four gaps span 52 pixels, so the row starts at 20 and is centred on x 46, the
    // middle of the image.
    const float left = 46.0f - (5.0f * pipeWidth + 4.0f * gap) * 0.5f;
    for (int i = 0; i < 5; ++i)
    {
        const auto x = left + (float)i * (pipeWidth + gap);
        // Bodies end 6 pixels above the rail, at y 28; a 17-pixel pipe starts at 11.
        const auto top = rail - foot - heights[i];
        // Only the top corners are rounded.
        pipes.addRoundedRectangle (x, top, pipeWidth, heights[i], 1.5f, 1.5f, true, true, false, false);
        // The mouth: a slit under an arched upper lip.
        pipes.addRoundedRectangle (x + 2.0f, rail - foot - 6.5f, pipeWidth - 4.0f, 3.0f, 1.5f, 1.5f, true, true, false,
                                   false);
        // The foot tapers from the body's full 8-pixel width at y 28 to 2.4 pixels at the rail.
        pipes.startNewSubPath (x, rail - foot);
        pipes.lineTo (x + pipeWidth, rail - foot);
        pipes.lineTo (x + pipeWidth * 0.5f + 1.2f, rail);
        pipes.lineTo (x + pipeWidth * 0.5f - 1.2f, rail);
        pipes.closeSubPath();
    }
    g.setColour (ink);
    g.fillPath (pipes);
    // The rail runs 6 pixels past the outer pipes on each side, 1.6 pixels tall at y 34.
    g.fillRect (left - 6.0f, rail, 5.0f * pipeWidth + 4.0f * gap + 12.0f, 1.6f);

    // The word is centred below the rail at (46, 47.5).
    const auto word = centredText (fontOf (faces.medium, 19.0f, 0.06f), "Parvell", { 46.0f, 47.5f });
    g.fillPath (word);
    return image;
}
} // namespace velmarin::art
