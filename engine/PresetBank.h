#pragma once

#include "engine/JuceIncludes.h"

struct Preset
{
    juce::String name;
    juce::String uuid;
};

struct PresetBank
{
    juce::String name;
    juce::String uuid;
    juce::OwnedArray<Preset> presets;
};

/** The preset-bank file: "PRESETS" beside "MIDIMAP". */
juce::File getPresetBankFile();

/** Replaces banks with the file's banks when it holds a "BANKS" document; otherwise keeps them. */
void loadPresetBanks (juce::OwnedArray<PresetBank>& banks, const juce::File& file);

/** The bank a new processor starts with: "User Bank" under a fresh random identifier. */
std::unique_ptr<PresetBank> makeDefaultPresetBank();
