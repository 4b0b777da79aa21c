#pragma once
// The General page's show/hide shortcut recorder: what one frame's key
// presses do while it listens (Escape alone stops, Backspace or Delete
// alone clears and stops, a combination the shortcut watch can register is
// stored in its stored form and stops; anything else is ignored), what
// the box shows, and when the conflict look applies.

#include <string>

#include "app/options/options_state.h"
#include "ui/hotkey/hotkey_capture.h"

namespace harvel::ui::options {

// Applies the frame's capture to the working copy while recording.
void apply_hotkey_capture(app::options::OptionsState& state, const hotkey::HotkeyCapture& capture);

// The watch could not register the working copy's shortcut, and the
// recorder does not listen.
bool hotkey_conflict_shown(const app::options::OptionsState& state);

enum class RecorderTone : std::uint8_t { text, muted, error };
struct RecorderText {
    std::string text;
    RecorderTone tone = RecorderTone::text;
    bool operator==(const RecorderText&) const = default;
};
// Recording: the held modifiers, or "Press keys..."; otherwise the stored
// shortcut as the parser writes it (the text as it is when it does not
// parse), or "None".
RecorderText recorder_text(const app::options::OptionsState& state, const host::Modifiers& held);

}  // namespace harvel::ui::options
