#include "engine/PresetBank.h"

#include "engine/MidiMap.h"
#include "engine/XmlReading.h"

juce::File getPresetBankFile()
{
    return MidiMap::getDefaultFile().getSiblingFile ("PRESETS");
}

void loadPresetBanks (juce::OwnedArray<PresetBank>& banks, const juce::File& file)
{
    // Only an existing file (not a folder) whose root is "BANKS" in any case replaces the banks.
    const auto root = velmarin::xml::readFileIfTagMatches (file, "BANKS");
    if (root == nullptr)
        return;

    banks.clear();
    // Every child element counts, whatever its tag; stray text between them is none.
    for (const auto* bankElement : root->getChildIterator())
    {
        if (bankElement->isTextElement())
            continue;
        auto* bank = banks.add (std::make_unique<PresetBank>());
        bank->uuid = bankElement->getStringAttribute ("uuid");
        bank->name = bankElement->getStringAttribute ("name");

        for (const auto* presetElement : bankElement->getChildIterator())
        {
            if (presetElement->isTextElement())
                continue;
            auto* preset = bank->presets.add (std::make_unique<Preset>());
            preset->uuid = presetElement->getStringAttribute ("uuid");
            preset->name = presetElement->getStringAttribute ("name");
        }
    }
}

std::unique_ptr<PresetBank> makeDefaultPresetBank()
{
    // juce::Uuid draws its 16 bytes with nextInt (256) from a freshly seeded juce::Random, sets the
    // version-4 and variant bits, and toString gives 32 lower-case hex digits without dashes.
    auto bank = std::make_unique<PresetBank>();
    bank->name = "User Bank";
    bank->uuid = juce::Uuid().toString();
    return bank;
}
