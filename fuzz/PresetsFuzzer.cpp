// Any bytes as the PRESETS file: reading never breaks, and the banks are the file's exactly when
// the guarded parser finds a "BANKS" document, the default bank otherwise.
#include "FuzzSupport.h"
#include "engine/XmlReading.h"

namespace
{
// The number of element children of parent, text children left out: a bank is one element child of
// the root, and a preset is one element child of its bank.
int countElements (const juce::XmlElement& parent)
{
    int count = 0;
    for (const auto* child : parent.getChildIterator())
        count += child->isTextElement() ? 0 : 1;
    return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    velmarin::fuzz::useScratchHome();
    // Made once for the whole run, so that each input's file has its folder in the scratch home.
    getPresetBankFile().getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    using velmarin::fuzz::fail;
    const auto file = getPresetBankFile();
    if (! file.replaceWithData (data, size))
        fail ("cannot write the preset file", 0);

    juce::OwnedArray<PresetBank> banks;
    banks.add (makeDefaultPresetBank());
    loadPresetBanks (banks, file);

    // The same guarded reader decides what the loader should have accepted: null here means the
    // default bank must be all that remains.
    const auto root = velmarin::xml::readFileIfTagMatches (file, "BANKS");
    if (root == nullptr)
    {
        if (banks.size() != 1 || banks[0]->name != "User Bank" || banks[0]->uuid.length() != 32)
            fail ("the default bank did not stay", banks.size());
        return 0;
    }
    if (banks.size() != countElements (*root))
        fail ("bank count differs from the document", banks.size());
    int b = 0;
    for (const auto* element : root->getChildIterator())
        if (! element->isTextElement())
        {
            // b counts only element children, so the nth element child is compared with the nth
            // bank.
            if (banks[b]->name != element->getStringAttribute ("name") ||
                banks[b]->presets.size() != countElements (*element))
                fail ("bank differs from the document", b);
            ++b;
        }
    return 0;
}
