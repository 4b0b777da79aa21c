#pragma once
// "Add batch download from clipboard" once the clipboard's text has come:
// no text or no links become a notice under the command's name; a
// numbered pattern or a list of links waits for the batch dialog and the
// link grabber, which this build lacks, so each is logged and dropped.

#include <optional>
#include <string>

namespace harvel::app {

class App;

// Takes the answer of the read that `App::batch_clipboard_read` waits for,
// when it has come, and applies it.
void take_batch_clipboard_answer(App& app);
// The text read (none when the clipboard held no text).
void apply_batch_clipboard_text(App& app, const std::optional<std::string>& text);

}  // namespace harvel::app
