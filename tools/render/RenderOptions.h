#pragma once

#include "engine/JuceIncludes.h"

#include <optional>
#include <vector>

/** What velmarin-render was asked to do. */
struct RenderOptions
{
    struct Setting
    {
        juce::String parameterID;
        float value = 0.0f;
    };

    juce::File midiFile;
    juce::File outputFile;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::optional<double> seconds;
    std::vector<Setting> settings;
    juce::File stateFile;
    juce::File saveStateFile;
    bool helpAsked = false; ///< --help or -h: print the usage and render nothing
};

/** Parses the command line (without the program name). On failure returns nothing and sets
    error to a one-line message. A --help or -h before any wrong argument asks for the usage only. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

extern const char* const renderUsage;

/** The usage line and what each option means, for --help. */
extern const char* const renderHelp;
