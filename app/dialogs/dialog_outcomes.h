#pragma once
// What the App does when one of its small dialogs answers: the windows
// report an answer, these apply it. The notice and the download-limit
// notice close (their slot empties), the notice running its action first
// when that was chosen; a newer notice set meanwhile
// replaces the text shown, never a later one lost. No window here.

#include <cstdint>

namespace harvel::app {

class App;

// How a dialog stands after its frame: still open, closed without a
// choice, or a choice (yes) made.
enum class DialogAnswer : std::uint8_t { open, closed, chosen };

void apply_notice_answer(App& app, DialogAnswer answer);
void apply_limit_notice_answer(App& app, DialogAnswer answer);
// The keyboard shortcuts window only closes.
void apply_shortcuts_answer(App& app, DialogAnswer answer);

}  // namespace harvel::app
