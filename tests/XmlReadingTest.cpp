#include "engine/XmlReading.h"
#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_FALSE (isSafeToParse ("<MIDIMAP/><!doctype x>"));

    // The bound counts every '>' that may end an opening tag, closing tags' too; self-closing
    // tags cost nothing.
    EXPECT_TRUE (isSafeToParse (nested (maxOpeningTags / 2)));
    EXPECT_FALSE (isSafeToParse (nested (maxOpeningTags / 2 + 1)));
    EXPECT_TRUE (isSafeToParse ("<r>" + juce::String::repeatedString ("<p x=\"1\"/>", 100000) + "</r>"));
}

TEST (XmlReading, ControllerMapFileWithADocumentTypeCountsAsUnparsable)
{
    const velmarin::test::ScratchHome home;
    const auto file = MidiMap::getDefaultFile ();
    file.getParentDirectory ().createDirectory ();
    file.replaceWithText (
        "<!DOCTYPE m [<!ENTITY a \"x&a;\">]><MIDIMAP><midi cc=\"5\" index=\"0\">&a;</midi></MIDIMAP>");

    MidiMap map;
    map.loadFromFile (file);
    EXPECT_TRUE (map.entries.isEmpty ());

    file.replaceWithText ("<MIDIMAP><midi cc=\"5\" index=\"0\"/></MIDIMAP>");
    map.loadFromFile (file);
    ASSERT_EQ (map.entries.size (), 1);
    EXPECT_EQ (map.entries[0]->cc, 5);
}
