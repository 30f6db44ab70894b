#include "engine/PresetBank.h"

#include "engine/MidiMap.h"

juce::File getPresetBankFile() { return MidiMap::getDefaultFile().getSiblingFile ("PRESETS"); }

void loadPresetBanks (juce::OwnedArray<PresetBank>&, const juce::File&) {}

std::unique_ptr<PresetBank> makeDefaultPresetBank()
{
    auto bank = std::make_unique<PresetBank>();
    bank->name = "User Bank";
    bank->uuid = juce::Uuid().toString();
    return bank;
}
