#pragma once
// What a single-line field does to its frame's input before it runs: a
// pasted text loses its line breaks (trailing ones dropped, each CR LF and
// then each other CR, LF or tab a space), and in a password box the Ctrl
// word keys, which would show where the words of the hidden text end,
// become the line's Home and End moves and deletions.

#include <string>
#include <string_view>

#include "ui/host/frame/frame_input.h"

namespace harvel::ui::edit {

// 'a\r\nb\tc\n\n' gives 'a b c'.
std::string single_line_paste(std::string_view pasted);
// A multi-line field's paste: each CR LF becomes one LF, nothing else.
std::string multi_line_paste(std::string_view pasted);

// Rebuilds the events in order: pastes flattened; with `password`,
// Ctrl+Left/Right as Home/End (Shift kept), Ctrl+Backspace as Shift+Home
// then Backspace, Ctrl+Delete as Shift+End then Delete.
void text_filter_in(host::FrameInput& input, bool password);

}  // namespace harvel::ui::edit
