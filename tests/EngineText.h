#pragma once

#include "engine/EngineView.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::test
{
/** A pool as a player would hear it, one word per active voice in note order: the note number,
    then "r" for a voice in release or "f" for one in fast release; a held voice has no suffix.
    Voices that hold on are listed before releasing voices of the same note. */
inline std::string poolText (const OstrelAudioProcessor& processor, VoicePool pool)
{
    const EngineView view (processor);
    std::vector<std::pair<int, std::string>> words;
    for (int k = 0; k < EngineView::voicesPerPool; ++k)
        if (const auto& voice = view.voice (pool, k); voice.active)
            words.emplace_back (voice.note,
                                voice.stage != EnvelopeStage::release ? "" : (voice.fastRelease ? "f" : "r"));
    std::sort (words.begin(), words.end());
    std::string text;
    for (const auto& [note, suffix] : words)
        text += (text.empty() ? "" : " ") + std::to_string (note) + suffix;
    return text;
}

/** Only the voices that hold on (active and not released), in note order. */
inline std::string soundingText (const OstrelAudioProcessor& processor, VoicePool pool)
{
    const EngineView view (processor);
    std::vector<int> notes;
    for (int k = 0; k < EngineView::voicesPerPool; ++k)
        if (const auto& voice = view.voice (pool, k); voice.active && voice.stage != EnvelopeStage::release)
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

/** The chord engine's held notes, in its own order. */
inline std::string heldChordNotesText (const OstrelAudioProcessor& processor)
{
    const EngineView view (processor);
    std::vector<int> notes;
    for (int i = 0; i < view.numHeldChordNotes(); ++i)
        notes.push_back (view.heldChordNote (i));
    return notesText (notes);
}
} // namespace velmarin::test
