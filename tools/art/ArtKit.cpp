/*
 * Deterministic drawing helpers for generated art. ValueNoise reads a seeded 256 x 256 table with
 * smoothed bilinear interpolation, and fractal sums several such reads; grain hashes a pixel
 * position with a seed and needs no table. The remaining functions paint through juce::Graphics or
 * per-pixel image access, and blur rewrites an image in place through premultiplied float planes.
 * No state is shared beyond each ValueNoise's table.
 */
#include "ArtKit.h"

namespace velmarin::art
{
namespace
{
// Must stay a power of two: indices wrap by masking with latticeSize - 1, so cell -1 reads entry
// 255 and cell 256 reads entry 0.
constexpr int latticeSize = 256;

// 6t^5 - 15t^4 + 10t^3 maps 0, 0.5 and 1 to themselves with zero slope at both ends, so
// neighbouring cells join without creases; fade(0.25) is about 0.104.
float fade (float t) noexcept
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Alternating xor-shifts and multiplications spread every input bit across the result, so
// neighbouring pixel positions give unrelated values.
juce::uint32 hash (juce::uint32 v) noexcept
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}
} // namespace

// Seeding juce::Random makes the 65536 values, each from 0 to 1, the same on every run.
ValueNoise::ValueNoise (juce::int64 seed) : lattice (latticeSize * latticeSize)
{
    juce::Random random (seed);
    for (auto& v : lattice)
        v = random.nextFloat();
}

// Blends the four corners of the cell holding (x, y), along x then along y, with faded weights. At
// (1.25, 0) it reads columns 1 and 2 of row 0 with tx = fade(0.25), about 0.10, so the result lies
// a tenth of the way from the first value to the second.
float ValueNoise::at (float x, float y) const noexcept
{
    const auto fx = std::floor (x), fy = std::floor (y);
    const auto ix = static_cast<int> (fx) & (latticeSize - 1), iy = static_cast<int> (fy) & (latticeSize - 1);
    const auto jx = (ix + 1) & (latticeSize - 1), jy = (iy + 1) & (latticeSize - 1);
    const auto tx = fade (x - fx), ty = fade (y - fy);
    const auto v00 = lattice[(size_t)(iy * latticeSize + ix)], v10 = lattice[(size_t)(iy * latticeSize + jx)];
    const auto v01 = lattice[(size_t)(jy * latticeSize + ix)], v11 = lattice[(size_t)(jy * latticeSize + jx)];
    const auto top = v00 + (v10 - v00) * tx, bottom = v01 + (v11 - v01) * tx;
    return top + (bottom - top) * ty;
}

// Divides by the summed weights so the result stays within 0 to 1; three octaves weigh 1, 0.5 and
// 0.25, total 1.75. Octaves must be at least 1, or sum and total stay zero and the division gives
// NaN.
float ValueNoise::fractal (float x, float y, int octaves) const noexcept
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        // Each octave is shifted so the lattice corners of different octaves never line up.
        sum += weight * at (x + 17.31f * (float)i, y + 41.77f * (float)i);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        weight *= 0.5f;
    }
    return sum / total;
}

// Mixes x, y and the hashed seed with two multipliers and hashes again, so rows, columns and seeds
// all vary the result. The low 24 bits over 2^24 - 1 give 0 to 1 inclusive, each value exact in a
// float.
float grain (int x, int y, juce::uint32 seed) noexcept
{
    const auto h = hash ((juce::uint32)x * 73856093U ^ (juce::uint32)y * 19349663U ^ hash (seed));
    return (float)(h & 0xffffffU) / (float)0xffffffU;
}

void fillPixels (juce::Image& image, const std::function<juce::Colour (int x, int y)>& shade)
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.setPixelColour (x, y, shade (x, y));
}

juce::Colour mix (juce::Colour a, juce::Colour b, float t) noexcept
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

juce::Path textOutline (const juce::Font& font, const juce::String& text, float x, float y)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, x, y);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// Centres the glyphs' ink, not their advance widths: ink centred on (40, -10) with a target of
// (100, 50) moves the path by (60, 60).
juce::Path centredText (const juce::Font& font, const juce::String& text, juce::Point<float> centre)
{
    auto path = textOutline (font, text, 0.0f, 0.0f);
    const auto ink = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (centre - ink.getCentre()));
    return path;
}

juce::Font fontOf (const juce::Typeface::Ptr& face, float height, float letterSpacing)
{
    juce::Font font (face);
    font.setHeight (height);
    font.setExtraKerningFactor (letterSpacing);
    return font;
}

// The clip hides the outer half of the stroke, so a stroke of twice width leaves width pixels
// inside the edge. The gradient turns transparent halfway between the bounds' corners, so only two
// opposite rims show.
void bevel (juce::Graphics& g, const juce::Path& outline, bool raised, float width, float strength)
{
    const auto bounds = outline.getBounds();
    const auto light = juce::Colours::white.withAlpha (strength);
    const auto dark = juce::Colours::black.withAlpha (strength * 1.4f);
    juce::ColourGradient gradient (raised ? light : dark, bounds.getTopLeft(), raised ? dark : light,
                                   bounds.getBottomRight(), false);
    gradient.addColour (0.5, juce::Colours::transparentBlack);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);
    g.setGradientFill (gradient);
    g.strokePath (outline, juce::PathStrokeType (width * 2.0f));
}

// Layers a drop shadow, a radial gradient brightest up and left of the centre, a dark rim and two
// slots; a radius of 3.4 gives a shadow radius of 3.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), (int)(radius * 0.8f) + 1, { 1, 1 }).drawForPath (g, head);
    juce::ColourGradient body (juce::Colour (0xffeeeeee), centre - juce::Point<float> (radius * 0.6f, radius * 0.7f),
                               juce::Colour (0xff6c6c6e), centre + juce::Point<float> (radius * 0.5f, radius), true);
    g.setGradientFill (body);
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (head, juce::PathStrokeType (0.7f));

    // The cross of the head: two slots, each a dark groove with a lit lower edge.
    for (int arm = 0; arm < 2; ++arm)
    {
        const auto angle = slotAngle + (float)arm * juce::MathConstants<float>::halfPi;
        juce::Path slot;
        slot.addRectangle (-radius * 0.72f, -radius * 0.13f, radius * 1.44f, radius * 0.26f);
        const auto placed = juce::AffineTransform::rotation (angle).translated (centre);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        // The light copy lies under the dark one, so only a sliver of it shows below and right of
        // each slot.
        g.fillPath (slot, placed.translated (0.35f, 0.45f));
        g.setColour (juce::Colour (0xff2a2a2c).withAlpha (0.9f));
        g.fillPath (slot, placed);
    }
}

// Draws the shadow only; callers fill the path afterwards.
void shadowUnder (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    juce::DropShadow (colour, radius, offset).drawForPath (g, path);
}

// A radius of zero or less leaves the image as it is. Each plane gets three rounds of horizontal
// then vertical averages over 2 * radius + 1 samples; radius 3 spreads one pixel over 19 in each
// direction.
void blur (juce::Image& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<float> channels[4];
    for (auto& c : channels)
        c.resize ((size_t)(w * h));
    {
        // Scoped so this read access ends before the write access opened below.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = pixels.getPixelColour (x, y);
                const auto i = (size_t)(y * w + x);
                // Premultiplied, so a glow fades into transparency without dark fringes.
                channels[0][i] = p.getFloatAlpha();
                channels[1][i] = p.getFloatRed() * p.getFloatAlpha();
                channels[2][i] = p.getFloatGreen() * p.getFloatAlpha();
                channels[3][i] = p.getFloatBlue() * p.getFloatAlpha();
            }
    }
    // Averages land here first, since writing in place would change neighbours still to be read.
    std::vector<float> line ((size_t)std::max (w, h));
    for (int pass = 0; pass < 3; ++pass)
        for (auto& c : channels)
        {
            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    float sum = 0.0f;
                    for (int k = -radius; k <= radius; ++k)
                        sum += c[(size_t)(y * w + juce::jlimit (0, w - 1, x + k))];
                    line[(size_t)x] = sum / (float)(2 * radius + 1);
                }
                std::copy (line.begin(), line.begin() + w, c.begin() + y * w);
            }
            for (int x = 0; x < w; ++x)
            {
                for (int y = 0; y < h; ++y)
                {
                    float sum = 0.0f;
                    for (int k = -radius; k <= radius; ++k)
                        sum += c[(size_t)(juce::jlimit (0, h - 1, y + k) * w + x)];
                    line[(size_t)y] = sum / (float)(2 * radius + 1);
                }
                for (int y = 0; y < h; ++y)
                    c[(size_t)(y * w + x)] = line[(size_t)y];
            }
        }
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto i = (size_t)(y * w + x);
            const auto a = channels[0][i];
            // Zero alpha becomes transparent black, avoiding a division by zero.
            if (a <= 0.0f)
                pixels.setPixelColour (x, y, juce::Colours::transparentBlack);
            else
                pixels.setPixelColour (
                    x, y, juce::Colour::fromFloatRGBA (channels[1][i] / a, channels[2][i] / a, channels[3][i] / a, a));
        }
}
} // namespace velmarin::art
