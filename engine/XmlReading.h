#pragma once

#include "engine/JuceIncludes.h"

/** Reading the XML that a user can hand the instrument: a saved state, the PRESETS file, the
    MIDIMAP file. The documents are parsed by juce::XmlDocument as they stand, except for what
    could take the program down on the message thread, which counts as text that does not parse:

    - a document type declaration: JUCE expands its entities recursively, without a limit, so a
      self-referring or exponentially growing entity exhausts the stack or the memory, and a
      SYSTEM entity in a file would read whatever file it names;
    - elements nested more deeply than JUCE's recursive parser (and the tree's recursive
      destructor) can take on a thread's stack. The bound counts every '>' that may end an
      opening tag (every '>' not right after '/', closing tags' included), so it never
      underestimates the depth; our own documents use two such '>' or four, plus two per preset
      bank. Measured on an 8 MB stack, 20000 nested elements parse and 40000 overflow it; the
      bound keeps a wide margin for sanitizer builds' larger frames while leaving room for
      thousands of preset banks;
    - a processing instruction after the first element starts: JUCE's reading of element text
      loops for ever on one;
    - a reference whose name starts with '<': JUCE reads its name as elements, from a copy that
      lacks the slack described below;
    - a file larger than maxFileBytes (a device or an endless file would never end).

    And two repairs (parserText): bytes that do not form whole UTF-8 sequences become U+FFFD,
    since JUCE steps over a sequence by its first byte alone and so, at the end of the text, past
    its end; and zero bytes follow the end, since JUCE steps one past the end of a character
    reference that the text ends in. */
namespace velmarin::xml
{
inline constexpr int maxOpeningTags = 4000;
inline constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;
inline constexpr size_t slackBytes = 8;

/** The document element of text, or null (as juce::parseXML, with the refusals above). */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The document element of an existing file that is not a folder, when its tag matches
    requiredTag without regard to case (as XmlDocument::getDocumentElementIfTagMatches);
    otherwise null. */
std::unique_ptr<juce::XmlElement> readFileIfTagMatches (const juce::File& file, juce::StringRef requiredTag);

/** False when the text carries a document type declaration, a processing instruction after
    the first element starts, a reference named like an element, or may nest too deeply. */
bool isSafeToParse (const juce::String& text);

/** The text as the parser gets it: up to its first zero byte, with U+FFFD for every byte that
    is not part of a whole UTF-8 sequence, followed by slackBytes zero bytes. */
juce::String parserText (const juce::String& text);
} // namespace velmarin::xml
