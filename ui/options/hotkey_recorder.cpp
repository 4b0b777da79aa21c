/*
 * Holds the recorder's rules without any drawing: one function applies a frame's capture to the
 * state, and the other two derive what to show from it. The stored form of a shortcut goes into
 * state.working, and its readable label is made afresh for display.
 */
#include "ui/options/hotkey_recorder.h"

#include "app/hotkey/shortcut.h"
#include "i18n/tr.h"

namespace harvel::ui::options {

void apply_hotkey_capture(app::options::OptionsState& state, const hotkey::HotkeyCapture& capture) {
    if (!state.hotkey_recording) return;
    switch (capture.kind) {
        // Returning keeps the recorder listening, as does a refused combination below; the cases
        // that break out reach the last line and stop it.
        case hotkey::CaptureKind::Nothing: return;
        case hotkey::CaptureKind::Cancel: break;
        case hotkey::CaptureKind::Clear: state.working.show_hide_hotkey.clear(); break;
        case hotkey::CaptureKind::Key: {
            const hotkey::Hotkey& key = capture.hotkey;
            const auto text = app::hotkey::recorded_shortcut_text(
                {.ctrl = key.ctrl, .alt = key.alt, .shift = key.shift, .command = key.super},
                static_cast<std::size_t>(key.key));
            // A combination the watch could never register is not taken.
            if (!text || !app::hotkey::parse_shortcut(*text)) return;
            state.working.show_hide_hotkey = *text;
            break;
        }
    }
    state.hotkey_recording = false;
}

bool hotkey_conflict_shown(const app::options::OptionsState& state) {
    // An emptied shortcut hides the conflict even while the flag is still set.
    return state.hotkey_conflict && !state.hotkey_recording && !state.working.show_hide_hotkey.empty();
}

RecorderText recorder_text(const app::options::OptionsState& state, const host::Modifiers& held) {
    if (state.hotkey_recording) {
        // With no text for the held modifiers, the prompt shows instead.
        if (auto text = hotkey::hotkey_text(held)) return {std::move(*text), RecorderTone::text};
        return {i18n::tr("Press keys..."), RecorderTone::muted};
    }
    const std::string& stored = state.working.show_hide_hotkey;
    if (stored.empty()) return {i18n::tr("None"), RecorderTone::muted};
    const RecorderTone tone = hotkey_conflict_shown(state) ? RecorderTone::error : RecorderTone::text;
    if (const auto parsed = app::hotkey::parse_shortcut(stored)) return {app::hotkey::shortcut_label(*parsed), tone};
    return {stored, tone};
}

}  // namespace harvel::ui::options
