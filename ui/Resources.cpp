/*
 * Each resource enumerator is mapped to a compiled file name, and its bytes are found by searching
 * the compiled table for that name. Pictures, shapes and fonts are then decoded from those bytes
 * into a drawable, a path or a typeface. Fully opaque pictures lose their alpha channel after
 * decoding. A name with no match yields size-0 bytes, and every builder turns those into an empty
 * result.
 */
#include "ui/Resources.h"

#include "ui/CompiledArt.h"

#include <cstring>
#include <iterator>

namespace velmarin::resources
{
namespace
{
Bytes compiled (const char* name) noexcept
{
    // Linear scan by exact name; with duplicate names the first entry in the table wins.
    for (std::size_t i = 0; i < compiledFileCount; ++i)
        if (std::strcmp (compiledFiles[i].name, name) == 0)
            return { compiledFiles[i].data, compiledFiles[i].size };
    // No match: null data, size 0, which every caller below treats as missing.
    return {};
}

/** A picture without a single see-through pixel, held without its alpha channel. Drawn over
    anything it gives the same pixels (an opaque pixel replaces what is under it), but the
    renderer copies it rather than blending it pixel by pixel: the page backgrounds are the
    largest pictures of every paint. */
void dropAlphaWhenOpaque (juce::Drawable& d)
{
    // Only decoded bitmaps are checked; any other drawable, and images that are not ARGB, are left
    // as they are.
    auto* picture = dynamic_cast<juce::DrawableImage*> (&d);
    if (picture == nullptr || ! picture->getImage().isARGB())
        return;
    const auto image = picture->getImage();
    {
        // The bitmap data is scoped so its read access ends before setImage replaces the image.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Stops at the first pixel whose alpha is below 0xff, so a picture with any see-through
        // pixel keeps its format.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0xff)
                    return;
    }
    picture->setImage (image.convertedToFormat (juce::Image::RGB));
}

const char* fileName (Picture picture) noexcept
{
    switch (picture)
    {
        case Picture::organBoard:
            return "organ-board.png";
        case Picture::effectPanel:
            return "effect-panel.png";
        case Picture::faderThumb:
            return "fader-thumb.png";
        case Picture::switchOn:
            return "switch-on.png";
        case Picture::switchOff:
            return "switch-off.png";
        case Picture::vendorLogo:
            return "vendor-logo.png";
    }
    return "";
}

const char* fileName (Shape shape) noexcept
{
    // In the order of the enumeration, numerals last.
    static const char* const names[] = { "tab-organ.path", "tab-effect.path", "tab-bars.path",  "tab-floppy.path",
                                         "tab-dots.path",  "panic.path",      "plus.path",      "minus.path",
                                         "plate.path",     "knob-disc.path",  "numeral-0.path", "numeral-1.path",
                                         "numeral-2.path", "numeral-3.path",  "numeral-4.path", "numeral-5.path",
                                         "numeral-6.path", "numeral-7.path",  "numeral-8.path", "numeral-9.path",
                                         "numeral-10.path" };
    // Relies on the enumerators running from 0 with no gaps; an out-of-range value gives ""
    // instead of reading past the array.
    const auto index = static_cast<std::size_t> (shape);
    return index < std::size (names) ? names[index] : "";
}

const char* fileName (Font font) noexcept
{
    switch (font)
    {
        case Font::robotoMedium:
            return "Roboto-Medium.ttf";
        case Font::robotoBold:
            return "Roboto-Bold.ttf";
    }
    return "";
}
} // namespace

Bytes bytes (Picture picture) noexcept
{
    return compiled (fileName (picture));
}
Bytes bytes (Shape shape) noexcept
{
    return compiled (fileName (shape));
}
Bytes bytes (Font font) noexcept
{
    return compiled (fileName (font));
}

std::unique_ptr<juce::Drawable> drawable (Picture picture)
{
    const auto b = bytes (picture);
    // An empty resource is not handed to the decoder; both that case and a failed decode fall
    // through to the empty composite.
    if (b.size > 0)
        if (auto d = juce::Drawable::createFromImageData (b.data, b.size))
        {
            dropAlphaWhenOpaque (*d);
            return d;
        }
    return std::make_unique<juce::DrawableComposite>();
}

juce::Path path (Shape shape)
{
    juce::Path p;
    const auto b = bytes (shape);
    if (b.size > 0)
        p.loadPathFromData (b.data, b.size);
    return p;
}

juce::Path tabIcon (int tabIndex)
{
    if (tabIndex < 0 || tabIndex > 4)
        return {};
    // The five tab shapes are consecutive in the enum, so index 3 gives tabOrgan + 3, which is
    // tabFloppy.
    return path (static_cast<Shape> (static_cast<int> (Shape::tabOrgan) + tabIndex));
}

juce::Path numeral (int value)
{
    if (value < 0 || value > 10)
        return {};
    // numeral0 is enumerator 10, so value 7 gives 17, which is numeral7.
    return path (static_cast<Shape> (static_cast<int> (Shape::numeral0) + value));
}

juce::Typeface::Ptr typeface (Font font)
{
    const auto b = bytes (font);
    // Missing font: a null pointer, and the editor then keeps JUCE's default face.
    if (b.size == 0)
        return {};
    return juce::Typeface::createSystemTypefaceFor (b.data, b.size);
}
} // namespace velmarin::resources
