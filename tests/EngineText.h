#pragma once

#include "engine/OstrelAudioProcessor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::test
{
/** A pool as a player would hear it, one word per active voice in note order: the note number,
    then "r" for a voice in release or "f" for one in fast release; a held voice has no suffix.
    Voices that hold on are listed before releasing voices of the same note. */
inline std::string poolText (const Voice (&voices)[velmarin::limits::voicesPerPool])
{
    std::vector<std::pair<int, std::string>> words;
    for (const auto& voice : voices)
        if (voice.active)
            words.emplace_back (voice.note, voice.stage != 3 ? "" : (voice.fastRelease ? "f" : "r"));
    std::sort (words.begin(), words.end());
    std::string text;
    for (const auto& [note, suffix] : words)
        text += (text.empty() ? "" : " ") + std::to_string (note) + suffix;
    return text;
}

/** Only the voices that hold on (active and not released), in note order. */
inline std::string soundingText (const Voice (&voices)[velmarin::limits::voicesPerPool])
{
    std::vector<int> notes;
    for (const auto& voice : voices)
        if (voice.active && voice.stage != 3)
            notes.push_back (voice.note);
    std::sort (notes.begin(), notes.end());
    std::string text;
    for (const auto note : notes)
        text += (text.empty() ? "" : " ") + std::to_string (note);
    return text;
}

/** A list of notes in its own order. */
template <typename Notes> std::string notesText (const Notes& notes)
{
    std::string text;
    for (const auto note : notes)
        text += (text.empty() ? "" : " ") + std::to_string (static_cast<int> (note));
    return text;
}
} // namespace velmarin::test
