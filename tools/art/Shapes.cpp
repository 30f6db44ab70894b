#include "Shapes.h"

namespace velmarin::art
{
juce::Path pathFromSvg (const juce::File& svg)
{
    juce::Path path;
    const auto document = juce::XmlDocument::parse (svg);
    if (document == nullptr)
        return path;
    // The icons are single flat shapes: every path element adds to the one outline, holes being
    // drawn in the opposite direction of the shape around them.
    std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& element)
    {
        if (element.hasTagName ("path"))
            path.addPath (juce::Drawable::parseSVGPath (element.getStringAttribute ("d")));
        for (auto* child : element.getChildIterator())
            collect (*child);
    };
    collect (*document);
    path.setUsingNonZeroWinding (true);
    return path;
}

juce::Path knobDisc()
{
    juce::Path disc;
    constexpr int vertices = 126;
    for (int i = 0; i < vertices; ++i)
    {
        const auto angle = 0.05 * i;
        const auto x = (float)(100.0 + 50.0 * std::sin (angle));
        const auto y = (float)(150.0 - 50.0 * std::cos (angle));
        if (i == 0)
            disc.startNewSubPath (x, y);
        else
            disc.lineTo (x, y);
    }
    disc.closeSubPath();
    return disc;
}

juce::Path numeral (const juce::Typeface::Ptr& face, int value)
{
    // Only the outline's proportions matter (the knob stretches it into its box), so the size is
    // that of the face's own units scaled to a comfortable 100.
    auto path = textOutline (fontOf (face, 100.0f), juce::String (value), 0.0f, 0.0f);
    path.setUsingNonZeroWinding (true);
    return path;
}
} // namespace velmarin::art
