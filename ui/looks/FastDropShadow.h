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
    FastDropShadow (juce::Colour colour, int radius, juce::Point<int> offset) noexcept;

    void drawForPath (juce::Graphics&, const juce::Path&) const;

    juce::Colour colour;
    int radius;
    juce::Point<int> offset;
};
