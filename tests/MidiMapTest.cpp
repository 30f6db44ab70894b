/*
 * Checks how the processor loads, completes and writes its MIDI controller map. A parameterised
 * suite writes a map file into a scratch home folder, or leaves none, builds a processor, and
 * compares the map it holds with an expected list of (controller, parameter index) pairs. It then
 * checks the file's bytes against either the untouched original or the exact text the processor
 * writes. Further tests cover a folder standing where the file should be, assignment replacing the
 * file instead of writing into it, assignController's update-or-append rule and change message,
 * and controllers reaching parameters through the map.
 */
#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using velmarin::test::ScratchHome;

namespace
{
using Entries = std::vector<std::pair<int, int>>; // (controller, parameter index) in map order

// Parameter count. In the cases below a file with exactly this many entries is kept as written,
// whatever indices they name; other counts are completed and rewritten.
constexpr int numParameters = 29;

/** Parameter i on controller 12 + i, with 64 to 74 passed over. */
Entries defaultEntries()
{
    Entries entries;
    // Index 0 gets controller 12 and index 28 gets 40, so with 29 parameters the jump from 64 to
    // 75 is never reached.
    int cc = 12;
    for (int index = 0; index < numParameters; ++index)
    {
        entries.emplace_back (cc, index);
        if (++cc == 64)
            cc = 75;
    }
    return entries;
}

Entries entriesOf (const MidiMap& map)
{
    Entries entries;
    // Keeps map order, so comparisons also check where each entry sits.
    for (const auto* entry : map.entries)
        entries.emplace_back (entry->cc, entry->index);
    return entries;
}

/** A map file as a person might write one: no declaration, "\n" line ends. */
std::string handWritten (const Entries& entries, const char* rootTag = "MIDIMAP", bool ccFirst = true)
{
    std::string text = std::string ("<") + rootTag + ">\n";
    for (const auto& [cc, index] : entries)
    {
        const auto ccText = "cc=\"" + std::to_string (cc) + "\"";
        const auto indexText = "index=\"" + std::to_string (index) + "\"";
        // With ccFirst false the index attribute comes first, so the suite can show that attribute
        // order does not change the result.
        text += "  <midi " + (ccFirst ? ccText + " " + indexText : indexText + " " + ccText) + "/>\n";
    }
    return text + "</" + rootTag + ">\n";
}

/** The exact bytes of the map file the processor writes. */
std::string written (const Entries& entries)
{
    // An XML declaration, a blank line, CRLF line ends and a two-space indent. The bytes are
    // compared exactly, so any change to the writer's layout shows up here.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MIDIMAP>\r\n";
    for (const auto& [cc, index] : entries)
        text += "  <midi cc=\"" + std::to_string (cc) + "\" index=\"" + std::to_string (index) + "\"/>\r\n";
    return text + "</MIDIMAP>\r\n";
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // (replaceWithData deletes the file when given no bytes)
    ASSERT_TRUE (bytes.empty() ? file.deleteFile() && file.create().wasOk()
                               : file.replaceWithData (bytes.data(), bytes.size()));
    ASSERT_TRUE (file.existsAsFile());
}

/** An earlier time than any write of the test can give the file. */
const juce::Time longAgo (2001, 0, 1, 12, 0);

// One parameterised case. Its name becomes the test name through the instantiation's name
// generator.
struct FileCase
{
    const char* name;
    std::optional<std::string> content; ///< the file before the processor is built; none: no file
    Entries expected;                   ///< the map afterwards
    bool rewritten;                     ///< whether the file then holds the map as the processor writes it
};

Entries numbered (int count, int firstCc, int indexStep = 1, int firstIndex = 0)
{
    Entries entries;
    for (int k = 0; k < count; ++k)
        entries.emplace_back (firstCc + k, firstIndex + indexStep * k);
    return entries;
}

std::vector<FileCase> fileCases()
{
    std::vector<FileCase> cases;
    cases.push_back ({ "NoFile", std::nullopt, defaultEntries(), true });

    // Twenty-nine entries, all on controller 0 and index 5. The file is kept even though 28
    // indices stay unmapped and one index is mapped 29 times.
    const Entries allZero (numParameters, { 0, 5 });
    cases.push_back ({ "OnePerParameterIsKeptWhateverItSays", handWritten (allZero), allZero, false });

    {
        // Indices 27 down to 0: reassigned where they stand, 28 appended.
        const auto file = numbered (28, 100, -1, 27);
        // The file holds 28 entries, from index 27 on controller 100 down to index 0 on controller
        // 127. Each entry keeps its place but takes its default controller 12 + index, and the
        // missing index 28 is appended with its default, 40.
        Entries expected;
        for (const auto& [cc, index] : file)
            expected.emplace_back (12 + index, index);
        expected.emplace_back (40, 28);
        cases.push_back ({ "OneShortIsCompleted", handWritten (file), expected, true });
    }
    {
        // Thirty entries. The 29 valid ones take their default controllers where they stand, and
        // the entry for index 29, which names no parameter, keeps controller 99 and position 10.
        auto file = numbered (numParameters, 90);
        file.insert (file.begin() + 10, { 99, 29 });
        auto expected = defaultEntries();
        expected.insert (expected.begin() + 10, { 99, 29 });
        cases.push_back ({ "OneOverKeepsTheExtraEntry", handWritten (file), expected, true });
    }
    {
        // Both entries for index 3 get its default controller, 15. The other 28 indices follow in
        // default order.
        Entries expected{ { 15, 3 }, { 15, 3 } };
        for (const auto& entry : defaultEntries())
            if (entry.second != 3)
                expected.push_back (entry);
        cases.push_back ({ "EveryEntryOfAnIndexIsReassigned", handWritten ({ { 70, 3 }, { 71, 3 } }), expected, true });
    }
    {
        // Indices -1, 29 and 1000 name no parameter. Those entries stay untouched at the front,
        // and all 29 defaults are appended after them.
        const Entries unusable{ { 30, -1 }, { 31, 29 }, { 32, 1000 } };
        auto expected = unusable;
        for (const auto& entry : defaultEntries())
            expected.push_back (entry);
        cases.push_back ({ "UnusableIndicesStay", handWritten (unusable), expected, true });
    }

    // Controllers 50 to 78 for indices 28 down to 0: a full, non-default map that the next three
    // cases expect to be kept byte for byte.
    const auto custom = numbered (numParameters, 50, -1, 28);
    cases.push_back ({ "LowerCaseRootIsAccepted", handWritten (custom, "midimap"), custom, false });
    cases.push_back ({ "MixedCaseRootIsAccepted", handWritten (custom, "MidiMap"), custom, false });
    cases.push_back ({ "IndexBeforeCcReadsTheSame", handWritten (custom, "MIDIMAP", false), custom, false });
    {
        // Five odd entries plus 24 plain ones make 29, so the file is kept. The expected values
        // show that the tag name is not checked and a missing or non-numeric attribute reads 0.
        // Leading digits count ("7x" reads 7), a leading space is skipped, a negative index is
        // kept, and attribute names are case-sensitive.
        std::string text = "<MIDIMAP>\n"
                           "  <pedal cc=\"5\" index=\"6\"/>\n"
                           "  <midi/>\n"
                           "  <midi cc=\"abc\" index=\"7x\"/>\n"
                           "  <midi cc=\" 42\" index=\"-3\"/>\n"
                           "  <midi CC=\"9\" Index=\"1\"/>\n";
        Entries expected{ { 5, 6 }, { 0, 0 }, { 0, 7 }, { 42, -3 }, { 0, 0 } };
        for (const auto& entry : numbered (numParameters - 5, 60))
        {
            text += "  <midi cc=\"" + std::to_string (entry.first) + "\" index=\"" + std::to_string (entry.second) +
                    "\"/>\n";
            expected.push_back (entry);
        }
        cases.push_back ({ "AnyTagAndLooseAttributes", text + "</MIDIMAP>\n", expected, false });
    }

    {
        // Text before, between and after the elements leaves 29 midi elements, so the map is read
        // and the file is left alone.
        std::string text = "<MIDIMAP>stray words";
        for (const auto& [cc, index] : custom)
            text += "<midi cc=\"" + std::to_string (cc) + "\" index=\"" + std::to_string (index) + "\"/>more";
        cases.push_back ({ "LooseTextIsNotAnEntry", text + "</MIDIMAP>", custom, false });
    }

    // Each of these four files yields no map, so the defaults are used and written over the file.
    // The cut-short one is the first 400 bytes of a written file, which breaks off inside the
    // entries.
    cases.push_back ({ "GarbageKeepsTheDefaults", std::string ("this is not a map"), defaultEntries(), true });
    cases.push_back ({ "EmptyKeepsTheDefaults", std::string(), defaultEntries(), true });
    cases.push_back ({ "OtherRootKeepsTheDefaults", handWritten (allZero, "MAP"), defaultEntries(), true });
    cases.push_back ({ "CutShortKeepsTheDefaults", written (allZero).substr (0, 400), defaultEntries(), true });
    return cases;
}

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo (const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiMapFile : public ::testing::TestWithParam<FileCase>
{
protected:
    ScratchHome home;
    // Members initialise in declaration order, so this is set after home has been built.
    const juce::File file = ScratchHome::mapFile();
};
} // namespace

TEST_P (MidiMapFile, LoadsCompletesAndWritesTheMap)
{
    const auto& c = GetParam();
    // Ensures the test writes only inside the scratch folder.
    ASSERT_TRUE (file.isAChildOf (home.getFolder()));
    if (c.content.has_value())
    {
        writeBytes (file, *c.content);
        // Backdating lets the kept cases prove the file was not rewritten, even when it would have
        // been rewritten with the same bytes.
        ASSERT_TRUE (file.setLastModificationTime (longAgo));
    }

    // Building the processor is what loads the map, completes it and, when needed, rewrites the
    // file.
    const auto processor = std::make_unique<OstrelAudioProcessor>();
    EXPECT_EQ (entriesOf (EngineView (*processor).midiMap()), c.expected);

    ASSERT_TRUE (file.existsAsFile());
    if (c.rewritten)
    {
        EXPECT_EQ (bytesOf (file), written (c.expected));
    }
    else
    {
        EXPECT_EQ (bytesOf (file), *c.content);
        EXPECT_EQ (file.getLastModificationTime(), longAgo);
    }
    // Nothing but the map itself is left in its folder.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Each case's name becomes its test name, so names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P (Cases, MidiMapFile, ::testing::ValuesIn (fileCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MidiMapFileSystem, AFolderInPlaceOfTheFileLeavesTheMapInMemory)
{
    ScratchHome home;
    const auto file = ScratchHome::mapFile();
    // A directory stands at the map's path, so the file can be neither read nor written. The
    // processor still holds the defaults, and the directory is left in place.
    ASSERT_TRUE (file.createDirectory());

    const auto processor = std::make_unique<OstrelAudioProcessor>();
    EXPECT_EQ (entriesOf (EngineView (*processor).midiMap()), defaultEntries());
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (MidiMapFileSystem, AssignmentReplacesTheFileRatherThanWritingIntoIt)
{
    ScratchHome home;
    const auto folder = home.getFolder().getChildFile ("maps");
    const auto file = folder.getChildFile ("MIDIMAP");
    const auto old = written ({ { 1, 3 } });
    writeBytes (file, old);

    // A second name for the old file: whoever still reads it sees the old map whole.
    const auto reader = folder.getChildFile ("reader");
    // A hard link to the old file: if the map were written into that same file, reader would see
    // the new bytes too.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), reader.getFullPathName().toRawUTF8()), 0);

    MidiMap map;
    map.loadFromFile (file);
    map.assignController (3, 50, file);

    EXPECT_EQ (bytesOf (file), written ({ { 50, 3 } }));
    EXPECT_EQ (bytesOf (reader), old);
    // Just the new file and the link remain, so no temporary file is left beside them.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (MidiMapAssign, EveryEntryOfTheIndexOrANewOne)
{
    ScratchHome home;
    // None of these folders exist yet, and the later byte check shows that assignController
    // creates them.
    const auto file = home.getFolder().getChildFile ("a").getChildFile ("b").getChildFile ("MIDIMAP");
    MidiMap map;
    for (const auto& [cc, index] : Entries{ { 1, 3 }, { 2, 3 }, { 3, 4 } })
        map.entries.add (new MidiMapEntry{ cc, index });

    // Every entry for index 3 moves to controller 50, and the entry for index 4 keeps controller
    // 3.
    map.assignController (3, 50, file);
    EXPECT_EQ (entriesOf (map), (Entries{ { 50, 3 }, { 50, 3 }, { 3, 4 } }));
    // No entry has index 7, so one is appended at the end, and the file holds all four entries.
    map.assignController (7, 60, file);
    const Entries expected{ { 50, 3 }, { 50, 3 }, { 3, 4 }, { 60, 7 } };
    EXPECT_EQ (entriesOf (map), expected);
    EXPECT_EQ (bytesOf (file), written (expected));

    // The first entry in map order answers a lookup. Controllers 1 and 0 no longer map anything
    // and give -1.
    const std::pair<int, int> lookups[] = { { 50, 3 }, { 60, 7 }, { 3, 4 }, { 1, -1 }, { 0, -1 } };
    for (const auto& [cc, index] : lookups)
        EXPECT_EQ (map.findParameterIndex (cc), index) << cc;
}

TEST (MidiMapAssign, SendsAChangeMessage)
{
    ScratchHome home;
    // Creates a message manager if none exists, and deletes it at the end only if this test
    // created it.
    const bool hadMessageManager = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    juce::MessageManager::getInstance();

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;

    MidiMap map;
    map.changes.addChangeListener (&counter);
    map.assignController (0, 12, home.getFolder().getChildFile ("MIDIMAP"));
    // Delivers the pending change at once, so the count can be checked without running a message
    // loop.
    map.changes.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    map.changes.removeChangeListener (&counter);

    if (! hadMessageManager)
        juce::MessageManager::deleteInstance();
}

namespace
{
class MidiMapControllers : public ::testing::Test
{
protected:
    /** A processor built on a map file holding these entries. */
    void build (const Entries& entries)
    {
        // Called after home exists, so the file is written into the scratch folder before the
        // processor reads it.
        writeBytes (ScratchHome::mapFile(), handWritten (entries));
        processor = velmarin::test::makeProcessor();
    }

    void sendController (int controller, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        // A block of zero samples that carries only the controller event.
        velmarin::test::runBlock (*processor, 0, midi);
    }

    std::vector<float> normalisedValues() const
    {
        std::vector<float> values;
        for (const auto* parameter : processor->getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    ScratchHome home;
    std::unique_ptr<OstrelAudioProcessor> processor;
};
} // namespace

TEST_F (MidiMapControllers, TheEntryNearerTheStartWins)
{
    // Controller 20 comes first for index 13 and then for index 14. The other 27 indices on
    // controllers 90 and up make 29 entries, so the map is kept as written.
    Entries entries{ { 20, 13 }, { 20, 14 } };
    for (const auto& entry : numbered (numParameters, 90))
        if (entry.second != 13 && entry.second != 14)
            entries.push_back (entry);
    build (entries);
    ASSERT_EQ (EngineView (*processor).midiMap().entries.size(), numParameters);

    sendController (20, 64);
    // Value 64 on EQ_low's range gives (5.6234 - 0.1778) × 64 / 127 ≈ 2.744, snapped to 2.74, plus
    // 0.1778 = 2.9178. EQ_mid, held by the second entry for controller 20, keeps 1.0.
    const double expectedLow = 0.1778 + 0.01 * std::floor ((5.6234 - 0.1778) * 64.0 / 127.0 / 0.01 + 0.5);
    EXPECT_NEAR (processor->EQ_low->get(), expectedLow, 1e-5);
    EXPECT_EQ (processor->EQ_mid->get(), 1.0f);
}

TEST_F (MidiMapControllers, UnusableEntriesAndUnmappedControllersChangeNothing)
{
    // The default entries behind these also name controllers 30 to 32; only the first entry counts.
    build ({ { 30, -1 }, { 31, 29 }, { 32, 1000 } });
    const auto before = normalisedValues();
    // Controllers 50 and 127 have no entry, since the defaults end at 40.
    for (const int controller : { 30, 31, 32, 50, 127 })
        sendController (controller, 127);
    EXPECT_EQ (normalisedValues(), before);

    // The map does answer: controller 33 is parameter 21 by default.
    sendController (33, 0);
    EXPECT_EQ (processor->REVERB_reverbmix->get(), 0.0f);
}
