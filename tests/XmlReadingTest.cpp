/*
 * Checks the XML guard: isSafeToParse passes ordinary documents but refuses document types,
 * processing instructions after the first element and too many possible opening tags; parserText
 * repairs broken UTF-8; a controller map file with a document type loads no entries.
 */
#include "engine/XmlReading.h"
#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Gives levels opening tags followed by as many closing ones, so 2 * levels '>' characters; 3
// levels give six.
juce::String nested (int levels)
{
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}
} // namespace

TEST (XmlReading, RefusesOnlyWhatCouldExhaustTheParser)
{
    using velmarin::xml::isSafeToParse;
    using velmarin::xml::maxOpeningTags;

    EXPECT_TRUE (isSafeToParse ("<?xml version=\"1.0\"?> <MIDIMAP><midi cc=\"1\" index=\"2\"/></MIDIMAP>"));
    EXPECT_FALSE (isSafeToParse ("<!DOCTYPE x [<!ENTITY a \"b\">]><MIDIMAP/>"));
    // A document type is refused even after the root element and in lower case.
    EXPECT_FALSE (isSafeToParse ("<MIDIMAP/><!doctype x>"));

    // The bound counts every '>' that may end an opening tag, closing tags' too; self-closing
    // tags cost nothing.
    EXPECT_TRUE (isSafeToParse (nested (maxOpeningTags / 2)));
    // One more level adds two counted '>' whether maxOpeningTags is even or odd: with 101, 50
    // levels count 100 and 51 count 102.
    EXPECT_FALSE (isSafeToParse (nested (maxOpeningTags / 2 + 1)));
    // A hundred thousand self-closing tags pass, as only the enclosing pair's two '>' are counted.
    EXPECT_TRUE (isSafeToParse ("<r>" + juce::String::repeatedString ("<p x=\"1\"/>", 100000) + "</r>"));
}

TEST (XmlReading, ProcessingInstructionsOnlyBeforeTheFirstElement)
{
    using velmarin::xml::isSafeToParse;
    EXPECT_TRUE (isSafeToParse ("<?xml version=\"1.0\"?><!-- note --><?other x?><BANKS/>"));
    EXPECT_FALSE (isSafeToParse ("<BANKS><?pi?>text</BANKS>"));
    EXPECT_FALSE (isSafeToParse ("<BANKS name=\"<?\"/>")); // refused too, though harmless
}

TEST (XmlReading, BrokenUtf8BecomesReplacementCharacters)
{
    using velmarin::xml::parserText;
    const auto whole = juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                             "e \xe2\x82\xac \xf0\x9f\x8e\xb9"));
    // Valid UTF-8 comes back unchanged.
    EXPECT_EQ (parserText (whole), whole);

    // A cut sequence (its two bytes each replaced), a byte no sequence starts with, a lead byte
    // at the very end.
    const auto broken = juce::String::fromUTF8 ("a\xe2\x82"
                                                "b\xff\xc3",
                                                7);
    const auto repaired = parserText (broken);
    EXPECT_TRUE (
        juce::CharPointer_UTF8::isValidString (repaired.toRawUTF8(), static_cast<int> (repaired.getNumBytesAsUTF8())));
    EXPECT_EQ (repaired, juce::String (juce::CharPointer_UTF8 ("a\xef\xbf\xbd\xef\xbf\xbd"
                                                               "b\xef\xbf\xbd\xef\xbf\xbd")));
}

TEST (XmlReading, ControllerMapFileWithADocumentTypeCountsAsUnparsable)
{
    const velmarin::test::ScratchHome home;
    const auto file = MidiMap::getDefaultFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (
        "<!DOCTYPE m [<!ENTITY a \"x&a;\">]><MIDIMAP><midi cc=\"5\" index=\"0\">&a;</midi></MIDIMAP>");

    MidiMap map;
    map.loadFromFile (file);
    // A refused file leaves the map empty.
    EXPECT_TRUE (map.entries.isEmpty());

    // The same entry without the document type then loads, so the refusal came from the document
    // type.
    file.replaceWithText ("<MIDIMAP><midi cc=\"5\" index=\"0\"/></MIDIMAP>");
    map.loadFromFile (file);
    ASSERT_EQ (map.entries.size(), 1);
    EXPECT_EQ (map.entries[0]->cc, 5);
}
