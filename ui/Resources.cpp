#include "ui/Resources.h"

namespace velmarin::resources
{
namespace
{
// Until the generated art is compiled in, every resource reads as missing.
constexpr Bytes missing{};
} // namespace

Bytes bytes (Picture) noexcept { return missing; }
Bytes bytes (Shape) noexcept { return missing; }
Bytes bytes (Font) noexcept { return missing; }

std::unique_ptr<juce::Drawable> drawable (Picture picture)
{
    const auto b = bytes (picture);
    if (b.size > 0)
        if (auto d = juce::Drawable::createFromImageData (b.data, b.size))
            return d;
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
    return path (static_cast<Shape> (static_cast<int> (Shape::tabOrgan) + tabIndex));
}

juce::Path numeral (int value)
{
    if (value < 0 || value > 10)
        return {};
    return path (static_cast<Shape> (static_cast<int> (Shape::numeral0) + value));
}

juce::Typeface::Ptr typeface (Font font)
{
    const auto b = bytes (font);
    if (b.size == 0)
        return {};
    return juce::Typeface::createSystemTypefaceFor (b.data, b.size);
}
} // namespace velmarin::resources
