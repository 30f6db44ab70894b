#pragma once

#include "engine/JuceIncludes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace velmarin::test
{
/** For tests of the editor and its panels: a message manager on the test's thread, no display
    (the tests run with DISPLAY unset and paint into images). */
class GuiTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

/** Writes an image as PNG into the build tree's snapshot folder, for people to look at.
    Returns the file written. */
inline juce::File writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VELMARIN_SNAPSHOT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return file;
}

/** Counts value-changed notifications per parameter while it lives. */
class ParameterChangeCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterChangeCounter (juce::AudioProcessor& processor) : parameters (processor.getParameters())
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~ParameterChangeCounter() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    /** Notifications of the parameter with this index so far. */
    int count (int parameterIndex) const
    {
        const auto it = counts.find (parameterIndex);
        return it == counts.end() ? 0 : it->second;
    }

    /** Notifications of the parameter so far. */
    int count (const juce::AudioProcessorParameter* parameter) const { return count (parameter->getParameterIndex()); }

    /** Notifications of every parameter so far. */
    int total() const
    {
        int sum = 0;
        for (const auto& [index, n] : counts)
            sum += n;
        return sum;
    }

    void clear() { counts.clear(); }

private:
    void parameterValueChanged (int parameterIndex, float) override { ++counts[parameterIndex]; }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::map<int, int> counts;

public:
    /** Gesture begin/end notifications so far; the editor sends none. */
    int gestures = 0;
};

/** The first component under root (root included, depth first, in child order) that is a T and
    satisfies the predicate; null when there is none. */
template <typename T, typename Predicate> T* findComponent (juce::Component& root, Predicate&& predicate)
{
    if (auto* t = dynamic_cast<T*> (&root))
        if (predicate (*t))
            return t;
    for (auto* child : root.getChildren())
        if (auto* found = findComponent<T> (*child, predicate))
            return found;
    return nullptr;
}

template <typename T> T* findComponent (juce::Component& root)
{
    return findComponent<T> (root, [] (const T&) { return true; });
}

/** True when every channel of the pixel is within tolerance of the colour's. */
inline bool isNear (juce::Colour pixel, juce::Colour colour, int tolerance = 0)
{
    return std::abs (pixel.getAlpha() - colour.getAlpha()) <= tolerance &&
           std::abs (pixel.getRed() - colour.getRed()) <= tolerance &&
           std::abs (pixel.getGreen() - colour.getGreen()) <= tolerance &&
           std::abs (pixel.getBlue() - colour.getBlue()) <= tolerance;
}

/** The smallest rectangle holding every pixel of area that satisfies the predicate; empty when
    none does. */
template <typename Predicate>
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate&& predicate)
{
    area = area.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX(), bottom = area.getY();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }
    return right > left ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}
} // namespace velmarin::test
