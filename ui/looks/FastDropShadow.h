#pragma once

#include "engine/JuceIncludes.h"

/** Draws what juce::DropShadow::drawForPath draws, several times faster. The blur (the framework's
    repeated three-tap average, same integer rounding) runs eight values at a time on whole rows
    instead of one row or column after the other, and only where the ink has spread to; an opaque
    shadow is then blended as a tinted picture rather than through a clip region built pixel by
    pixel (within one step of 255 of the framework's blend). The effect knobs draw two radius-10
    shadows each; with the framework's shadow they were most of the "Effect" page's paint time. */
struct FastDropShadow
{
    class Cache;

    FastDropShadow (juce::Colour colour, int radius, juce::Point<int> offset) noexcept;

    /** With a cache, a shadow already drawn for the same path at the same place is not blurred
        again: its picture is taken from the cache and drawn as it was. */
    void drawForPath (juce::Graphics&, const juce::Path&, Cache* cache = nullptr) const;

    juce::Colour colour;
    int radius;
    juce::Point<int> offset;
};

/** The last few shadow pictures, each with everything that decides its pixels: the path (its exact
    coordinates), the shadow's colour, radius and offset, the area it covers and whether it was
    tinted. A knob's discs, a switch's square and a title's plate are the same on every paint
    (discs look the same at any turn), so the blur runs once per shape instead of on every
    paint. Message thread only, as the drawing. */
class FastDropShadow::Cache
{
public:
    Cache() = default;

private:
    friend struct FastDropShadow;

    struct Entry
    {
        juce::Path path;
        juce::uint32 argb = 0;
        int radius = 0;
        juce::Point<int> offset;
        juce::Rectangle<int> area;
        bool tinted = false;
        juce::Image picture;
    };

    static constexpr int capacity = 8;
    Entry entries[capacity];
    int next = 0; // the entry replaced when a new picture comes in

    JUCE_DECLARE_NON_COPYABLE (Cache)
};
