#pragma once
// Keys for a question a web page raised (Click'n'Load's site question and
// the grabber it fills): the answer must come from the user, not from a
// key that was already held when the window came up. A window that gets
// the focus while a key is held sees its first repeat as a plain press,
// so the keys that answer (Enter and Space) act on their release: only a
// press that came after the window's first half second and was let go
// before it repeated, as browsers hold back their download prompts' keys.
// Other keys, and typed text, count from the window's second frame: what
// its first frame brings was pressed before it showed.

#include <vector>

#include "ui/host/frame/frame_input.h"

namespace harvel::ui::memory::ui_input {

inline constexpr double page_question_delay = 0.5;  // seconds of the input clock

// What the guard knows of one question while it is shown.
struct PageQuestionKeys {
    double shown = -1;  // the input clock at its first frame
    // Answering keys pressed in time, each with its press, until released.
    std::vector<host::KeyEvent> pressed;
};

// Leaves in the frame's events only the presses the question may take:
// an answering key's press stands where its release came.
void keep_page_question_keys(host::FrameInput& input, PageQuestionKeys& keys);

}  // namespace harvel::ui::memory::ui_input
