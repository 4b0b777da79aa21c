#pragma once
// "Add batch download from clipboard" once the clipboard's text has come:
// no text or no links become a notice under the command's name; a
// numbered pattern opens the batch dialog (an open one comes to the front
// as it is), a list of links goes to the link grabber.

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
