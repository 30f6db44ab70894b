#include "ui/looks/FastDropShadow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
/** (sum + 1) / 3 for sums up to 765 as a 16-bit high multiply; exact in that range. */
inline std::uint16_t third (unsigned sumPlusOne) noexcept
{
    return (std::uint16_t) ((sumPlusOne * 21846u) >> 16);
}

/** d[x] = (p[x] + q[x] + r[x] + 1) / 3 for x in [from, to), eight values at a time where it can. */
void average3 (const std::uint16_t* p, const std::uint16_t* q, const std::uint16_t* r, std::uint16_t* d, int from,
               int to) noexcept
{
    int x = from;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi16 (1), oneThird = _mm_set1_epi16 ((short)21846);
    for (; x + 8 <= to; x += 8)
    {
        const auto sum = _mm_add_epi16 (
            _mm_add_epi16 (_mm_loadu_si128 ((const __m128i*)(p + x)), _mm_loadu_si128 ((const __m128i*)(q + x))),
            _mm_add_epi16 (_mm_loadu_si128 ((const __m128i*)(r + x)), one));
        _mm_storeu_si128 ((__m128i*)(d + x), _mm_mulhi_epu16 (sum, oneThird));
    }
#endif
    for (; x < to; ++x)
        d[x] = third (p[x] + q[x] + r[x] + 1u);
}

/** 2 * radius passes of the three-tap average over every row, then over every column, each pass
    reading the previous one's values: d[i] = (d[i-1] + d[i] + d[i+1] + 1) / 3, the end values
    averaging their two. The framework's blur does the same in place, one line at a time. Zeros
    stay zeros, so each pass only works where the ink can have spread to: one more pixel each way
    per pass. */
void blur (const juce::Image::BitmapData& bitmap, int passes)
{
    const int w = bitmap.width, h = bitmap.height;
    std::vector<std::uint16_t> a ((size_t)(w * h)), b ((size_t)(w * h));
    std::vector<int> first ((size_t)h, w), last ((size_t)h, -1); // ink of each row
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((a[(size_t)(y * w + x)] = bitmap.getLinePointer (y)[x]) != 0)
            {
                first[(size_t)y] = std::min (first[(size_t)y], x);
                last[(size_t)y] = x;
                top = std::min (top, y);
                bottom = y;
            }
    if (bottom < 0)
        return;

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = top; y <= bottom; ++y)
        {
            if (last[(size_t)y] < 0)
                continue;
            const int from = std::max (0, first[(size_t)y] - pass - 1),
                      to = std::min (w - 1, last[(size_t)y] + pass + 1);
            const auto* s = a.data() + y * w;
            auto* d = b.data() + y * w;
            if (from == 0)
                d[0] = third (s[0] + s[1] + 1u);
            average3 (s - 1, s, s + 1, d, std::max (from, 1), std::min (to + 1, w - 1));
            if (to == w - 1)
                d[w - 1] = third (s[w - 2] + s[w - 1] + 1u);
        }
        a.swap (b);
    }

    for (int pass = 0; pass < passes; ++pass)
    {
        const int from = std::max (0, top - pass - 1), to = std::min (h - 1, bottom + pass + 1);
        const auto* s = a.data();
        auto* d = b.data();
        for (int y = from; y <= to; ++y)
        {
            if (y == 0)
                for (int x = 0; x < w; ++x)
                    d[x] = third (s[x] + s[w + x] + 1u);
            else if (y == h - 1)
                for (int x = 0; x < w; ++x)
                    d[y * w + x] = third (s[(y - 1) * w + x] + s[y * w + x] + 1u);
            else
                average3 (s + (y - 1) * w, s + y * w, s + (y + 1) * w, d + y * w, 0, w);
        }
        a.swap (b);
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.getLinePointer (y)[x] = (juce::uint8)a[(size_t)(y * w + x)];
}
} // namespace

FastDropShadow::FastDropShadow (juce::Colour c, int r, juce::Point<int> o) noexcept : colour (c), radius (r), offset (o)
{
}

namespace
{
/** The blurred coverage of the path over the area, as juce::DropShadow renders and blurs it. */
juce::Image blurredCoverage (const juce::Path& path, juce::Point<int> offset, juce::Rectangle<int> area, int radius)
{
    juce::Image rendered (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g2 (rendered);
        g2.setColour (juce::Colours::white);
        g2.fillPath (path, juce::AffineTransform::translation ((float)(offset.x - area.getX()),
                                                               (float)(offset.y - area.getY())));
    }
    {
        const juce::Image::BitmapData bitmap (rendered, juce::Image::BitmapData::readWrite);
        blur (bitmap, 2 * radius);
    }
    return rendered;
}

/** The blurred coverage as a premultiplied picture of an opaque colour: blended at pixel scale 1
    it gives the same pixels as filling the colour through the coverage, without the framework
    building a clip region from it, pixel by pixel. */
juce::Image tint (const juce::Image& coverageImage, juce::Colour colour)
{
    const int w = coverageImage.getWidth(), h = coverageImage.getHeight();
    juce::Image tinted (juce::Image::ARGB, w, h, false);
    const juce::Image::BitmapData in (coverageImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (tinted, juce::Image::BitmapData::writeOnly);
    const auto argb = colour.getPixelARGB();
    for (int y = 0; y < h; ++y)
    {
        const auto* coverage = in.getLinePointer (y);
        auto* pixels = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
        for (int x = 0; x < w; ++x)
        {
            // What the framework's solid fill blends at coverage level a: each component times a,
            // shifted down by 8.
            const auto a = (juce::uint32)coverage[x];
            pixels[x].setARGB ((juce::uint8) ((a * argb.getAlpha()) >> 8), (juce::uint8) ((a * argb.getRed()) >> 8),
                               (juce::uint8) ((a * argb.getGreen()) >> 8), (juce::uint8) ((a * argb.getBlue()) >> 8));
        }
    }
    return tinted;
}
} // namespace

void FastDropShadow::drawForPath (juce::Graphics& g, const juce::Path& path, Cache* cache) const
{
    // Same area, same rendering and same placement as juce::DropShadow::drawForPath.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    const bool tinted = colour.isOpaque() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    const auto argb = colour.getARGB();

    juce::Image picture;
    if (cache != nullptr)
        for (const auto& e : cache->entries)
            if (e.picture.isValid() && e.tinted == tinted && e.argb == argb && e.radius == radius &&
                e.offset == offset && e.area == area && e.path == path)
            {
                picture = e.picture;
                break;
            }

    if (! picture.isValid())
    {
        picture = blurredCoverage (path, offset, area, radius);
        if (tinted)
            picture = tint (picture, colour);
        if (cache != nullptr)
        {
            auto& e = cache->entries[cache->next];
            cache->next = (cache->next + 1) % Cache::capacity;
            e = { path, argb, radius, offset, area, tinted, picture };
        }
    }

    if (tinted)
    {
        g.drawImageAt (picture, area.getX(), area.getY(), false);
        return;
    }

    g.setColour (colour);
    g.drawImageAt (picture, area.getX(), area.getY(), true);
}
