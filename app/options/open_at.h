#pragma once
// Opening the Options window at a named place: the automation request
// "options" with a word and `--show options:<word>` both come here. The
// word picks the page and, for five words, a sub-window above it:
// "panels" the download panels, "progress" the progress-dialog editor,
// "test" the integration test, "account" the account editor and "pair"
// the pairing window with a fresh code. Words are compared exactly; a
// word no page names is General's, and a word that names no sub-window
// leaves the slot as it is. A sub-window opened here replaces the one
// open, unapplied. A window already open keeps its working copy and
// whatever was typed in it.

#include <cstdint>
#include <string_view>

#include "app/options/options_state.h"

namespace harvel::app {
class App;
}

namespace harvel::app::options {

// The page value a word names; 0 (General) for any other word.
std::uint64_t page_of_word(std::string_view word);

// The download panels above the window, over the working copy.
void open_panels(OptionsState& state);
// The sub-window the word names, over the working copy; other words leave
// the slot alone.
void open_named(OptionsState& state, std::string_view word);

// The page of the word, then "panels", then the named sub-window, then
// the pairing for "pair".
void open_at(OptionsState& state, std::string_view word);

// The window opened (or the open one asked to come forward), then `open_at`.
void open_options_at(App& app, std::string_view word);

}  // namespace harvel::app::options
