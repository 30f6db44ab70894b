#pragma once

#include "engine/JuceIncludes.h"

/** Draws the same pixels as juce::DropShadow::drawForPath, several times faster: the blur (the
    framework's repeated three-tap average, same integer rounding) runs on whole rows at a time
    instead of one row or column after the other, which the compiler vectorises. The effect knobs
    draw two radius-10 shadows each; with the framework's blur they were most of the "Effect"
    page's paint time. */
struct FastDropShadow
{
    FastDropShadow (juce::Colour colour, int radius, juce::Point<int> offset) noexcept;

    void drawForPath (juce::Graphics&, const juce::Path&) const;

    juce::Colour colour;
    int radius;
    juce::Point<int> offset;
};
