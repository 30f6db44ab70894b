#include "engine/PresetBank.h"

#include "engine/MidiMap.h"

juce::File getPresetBankFile ()
{
    return MidiMap::getDefaultFile ().getSiblingFile ("PRESETS");
}

void loadPresetBanks (juce::OwnedArray<PresetBank>& banks, const juce::File& file)
{
    if (! file.existsAsFile ())
        return;

    // The root tag is compared without regard to case; anything else keeps the banks we have.
    const auto root = juce::XmlDocument (file).getDocumentElementIfTagMatches ("BANKS");
    if (root == nullptr)
        return;

    banks.clear ();
    for (const auto* bankElement : root->getChildIterator ())
    {
        auto* bank = banks.add (std::make_unique<PresetBank> ());
        bank->uuid = bankElement->getStringAttribute ("uuid");
        bank->name = bankElement->getStringAttribute ("name");

        for (const auto* presetElement : bankElement->getChildIterator ())
        {
            auto* preset = bank->presets.add (std::make_unique<Preset> ());
            preset->uuid = presetElement->getStringAttribute ("uuid");
            preset->name = presetElement->getStringAttribute ("name");
        }
    }
}

std::unique_ptr<PresetBank> makeDefaultPresetBank ()
{
    // juce::Uuid draws its 16 bytes with nextInt (256) from a freshly seeded juce::Random, sets the
    // version-4 and variant bits, and toString gives 32 lower-case hex digits without dashes.
    auto bank = std::make_unique<PresetBank> ();
    bank->name = "User Bank";
    bank->uuid = juce::Uuid ().toString ();
    return bank;
}
