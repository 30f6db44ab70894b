/*
 * Tests how preset banks are read from the preset file inside a scratch home. A missing or
 * unusable file leaves the single default "User Bank" with a fresh version-4 UUID, while a
 * parseable file whose root is BANKS in any letter case replaces the whole list with its banks and
 * presets in file order. Most cases write the file with writePresets, start from defaultBanks,
 * call loadPresetBanks and then check the list; the table covers attribute and root rules, stray
 * text, and inputs that JUCE's parser mishandles and that must be refused.
 */
#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Replaces the preset bank file's contents with text up to its first zero byte, creating the
// folder first so the write works in a fresh home; the empty string writes an empty file.
juce::File writePresets (const velmarin::test::ScratchHome&, const char* text)
{
    const auto file = getPresetBankFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithData (text, std::strlen (text));
    return file;
}

// Only lowercase hex counts; an uppercase 'A' to 'F' fails.
bool isLowerHex (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The default bank is exactly one bank named "User Bank" with no presets and a 32-character
// lowercase hex uuid without dashes. Character 12 must be '4' and character 16 one of 8, 9, a, b:
// the version and variant digits of a random version-4 UUID written without dashes.
void expectDefaultBank (const juce::OwnedArray<PresetBank>& banks)
{
    // Fatal, so banks[0] is never read from an empty list.
    ASSERT_EQ (banks.size(), 1);
    EXPECT_EQ (banks[0]->name, "User Bank");
    EXPECT_TRUE (banks[0]->presets.isEmpty());
    const auto& uuid = banks[0]->uuid;
    ASSERT_EQ (uuid.length(), 32) << uuid;
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (isLowerHex (uuid[i])) << uuid;
    EXPECT_EQ (uuid[12], '4') << uuid;
    EXPECT_TRUE (juce::String ("89ab").containsChar (uuid[16])) << uuid;
}

// Builds the list as a fresh processor holds it, so a refused file can be seen to leave it
// untouched.
juce::OwnedArray<PresetBank> defaultBanks()
{
    juce::OwnedArray<PresetBank> banks;
    banks.add (makeDefaultPresetBank());
    return banks;
}
} // namespace

// Two processors under the same empty home must each generate their own identifier, so their uuids
// differ.
TEST (PresetBanks, NoFileKeepsTheUserBankWithAFreshVersion4Identifier)
{
    const velmarin::test::ScratchHome home;
    auto first = velmarin::test::makeProcessor (48000.0, 512, false);
    auto second = velmarin::test::makeProcessor (48000.0, 512, false);
    expectDefaultBank (EngineView (*first).presetBanks());
    expectDefaultBank (EngineView (*second).presetBanks());
    EXPECT_NE (EngineView (*first).presetBanks()[0]->uuid, EngineView (*second).presetBanks()[0]->uuid);

    // A folder where the file should be counts as no file.
    getPresetBankFile().createDirectory();
    // A folder at the file's path must also leave the starting list unchanged.
    auto banks = defaultBanks();
    loadPresetBanks (banks, getPresetBankFile());
    expectDefaultBank (banks);
}

// Element names below the root are not checked: "anything" counts as a preset and "group" as a
// bank by position alone, attribute order does not matter, and elements nested inside a preset are
// ignored.
TEST (PresetBanks, ProcessorReadsTwoBanksOfThreeAndZeroPresetsInFileOrder)
{
    const velmarin::test::ScratchHome home;
    writePresets (home, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<BANKS>\r\n"
                        "  <BANK uuid=\"b-1\" name=\"Church\">\r\n"
                        "    <PRESET uuid=\"p-1\" name=\"Full\"/>\r\n"
                        "    <anything name=\"Soft\" uuid=\"p-2\"/>\r\n"
                        "    <PRESET uuid=\"p-3\" name=\"Solo\"><ignored name=\"deeper\"/></PRESET>\r\n"
                        "  </BANK>\r\n"
                        "  <group uuid=\"b-2\" name=\"Empty\"/>\r\n"
                        "</BANKS>\r\n");
    // The processor reads the file while it is constructed, so the file has to be written first.
    auto processor = velmarin::test::makeProcessor (48000.0, 512, false);
    const auto& banks = EngineView (*processor).presetBanks();

    ASSERT_EQ (banks.size(), 2);
    EXPECT_EQ (banks[0]->uuid, "b-1");
    EXPECT_EQ (banks[0]->name, "Church");
    ASSERT_EQ (banks[0]->presets.size(), 3);
    const char* expected[3][2] = { { "p-1", "Full" }, { "p-2", "Soft" }, { "p-3", "Solo" } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (banks[0]->presets[i]->uuid, expected[i][0]) << i;
        EXPECT_EQ (banks[0]->presets[i]->name, expected[i][1]) << i;
    }
    EXPECT_EQ (banks[1]->uuid, "b-2");
    EXPECT_EQ (banks[1]->name, "Empty");
    EXPECT_TRUE (banks[1]->presets.isEmpty());
}

namespace
{
// One file case: text is written verbatim, and when banks is at least 0 only the first bank's
// name, uuid and preset count are checked.
struct PresetFileCase
{
    const char* name;
    const char* text;
    int banks;             ///< -1: the default bank stays
    const char* firstName; ///< name of the first bank when the file was taken
    const char* firstUuid;
    int firstPresets;
};

// clang-format off
const PresetFileCase presetFileCases[] = {
    { "MissingAttributesGiveEmptyStrings", "<BANKS><BANK uuid=\"b\"/><BANK name=\"n\"/></BANKS>", 2, "", "b", 0 },
    { "RootCaseIgnored", "<bAnKs><x name=\"Mixed\" uuid=\"u\"/></bAnKs>", 1, "Mixed", "u", 0 },
    { "AttributeNamesAreExact", "<BANKS><x Name=\"A\" UUID=\"B\"/></BANKS>", 1, "", "", 0 },
    { "EmptyBanksLeavesTheListEmpty", "<BANKS/>", 0, "", "", 0 },
    { "StrayTextIsNoBank", "<BANKS>hello<x name=\"A\">text<p/></x></BANKS>", 1, "A", "", 1 },
    { "OtherRoot", "<PRESETS><x name=\"A\"/></PRESETS>", -1, "", "", 0 },
    { "Unparsable", "<BANKS><x name=\"A\"></BANKS>", -1, "", "", 0 },
    { "Garbage", "\x01\xff\xfe garbage \x80\x80 <<<>>>", -1, "", "", 0 },
    { "EmptyFile", "", -1, "", "", 0 },
    // JUCE's parser would expand these entities recursively without a limit, or read the named
    // file: a document type declaration makes the file count as unparsable.
    { "DocumentTypeDeclarationRefused", "<!DOCTYPE x [<!ENTITY a \"x&a;\">]><BANKS><x name=\"A\">&a;</x></BANKS>", -1, "", "", 0 },
    // Found by fuzzing: JUCE reads a processing instruction followed by text inside an element for ever.
    { "ProcessingInstructionInsideRefused", "<?xml version=\"1.0\"?>\r\n<BANKS><?xml <?xml version=\"1.0\"?>PRESET uuid6", -1, "", "", 0 },
    // Found by fuzzing: a file that ends in "&#x" took JUCE's parser past the end of the text.
    { "CharacterReferenceAtTheEndIsSafe", "<BANKS><b name=\"x\">&#x", -1, "", "", 0 },
    // Found by fuzzing: JUCE's text decoding read past the end of a file holding only a UTF-8 mark.
    { "ByteOrderMarkOnly", "\xef\xbb\xbf", -1, "", "", 0 },
    { "ByteOrderMarkThenBanks", "\xef\xbb\xbf<BANKS><b name=\"M\"/></BANKS>", 1, "M", "", 0 },
    // Found by fuzzing: JUCE parses "&<...;" as elements and ran past the end of that copy.
    { "ReferenceNamedLikeAnElementRefused", "<BANKS><b name=\"x\">&<c>&#x;</b></BANKS>", -1, "", "", 0 },
    { "SystemEntityRefused", "<!DOCTYPE x [<!ENTITY a SYSTEM \"/etc/hostname\">]><BANKS><x name=\"&a;\"/></BANKS>", -1, "", "", 0 },
};
// clang-format on

void PrintTo (const PresetFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetFile : public ::testing::TestWithParam<PresetFileCase>
{
};
} // namespace

// A negative banks count means the file must be refused, keeping the default bank; otherwise the
// list is replaced entirely, even by zero banks.
TEST_P (PresetFile, ReplacesOrKeepsTheBanks)
{
    const auto& c = GetParam();
    const velmarin::test::ScratchHome home;
    auto banks = defaultBanks();
    loadPresetBanks (banks, writePresets (home, c.text));

    if (c.banks < 0)
    {
        expectDefaultBank (banks);
        return;
    }
    ASSERT_EQ (banks.size(), c.banks);
    // With zero banks there is nothing to inspect; an empty BANKS leaves the list empty instead of
    // restoring the default.
    if (c.banks > 0)
    {
        EXPECT_EQ (banks[0]->name, c.firstName);
        EXPECT_EQ (banks[0]->uuid, c.firstUuid);
        EXPECT_EQ (banks[0]->presets.size(), c.firstPresets);
    }
}

// Each instance is named after its case, all of which are letters only.
INSTANTIATE_TEST_SUITE_P (PresetBanks, PresetFile, ::testing::ValuesIn (presetFileCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A file of 100000 nested open p tags under one bank must be refused, keeping the default bank,
// while 5000 sibling presets on one bank are all read.
TEST (PresetBanks, DeepNestingIsRefusedAndManyPresetsAreRead)
{
    const velmarin::test::ScratchHome home;
    const auto deep = "<BANKS><b name=\"deep\">" + juce::String::repeatedString ("<p>", 100000) + "</b></BANKS>";
    auto banks = defaultBanks();
    loadPresetBanks (banks, writePresets (home, deep.toRawUTF8()));
    expectDefaultBank (banks);

    const auto many =
        "<BANKS><b name=\"big\">" + juce::String::repeatedString ("<p name=\"x\"/>", 5000) + "</b></BANKS>";
    // Reuses the list the refused load left behind, and the parsed file still replaces it
    // completely.
    loadPresetBanks (banks, writePresets (home, many.toRawUTF8()));
    ASSERT_EQ (banks.size(), 1);
    EXPECT_EQ (banks[0]->name, "big");
    EXPECT_EQ (banks[0]->presets.size(), 5000);
}
