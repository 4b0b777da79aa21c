#pragma once
// "Find file": what the dialog holds while it is open, its opening state
// from the last search, when it can find, and what the App does with its
// answer (the search run from the selected row and kept for Find next).
// The window is ui/dialogs/find/.

#include <optional>
#include <string>

#include "app/find/find_match.h"

namespace harvel::app {

class App;

namespace find {

struct FindState {
    std::string text;
    bool in_name = true;
    bool in_description = false;
    bool in_sites = false;
    bool match_case = false;
    bool whole_string = false;
    bool focused = false;  // the text box was given the keyboard focus

    bool operator==(const FindState&) const = default;
};

// The last search's text and places, else an empty text in the file
// name only; never focused yet.
FindState state_from_last(const std::optional<FindRequest>& last);
FindRequest request_of(const FindState& state);
// A text that is not blank and at least one place ticked.
bool can_find(const FindState& state);

}  // namespace find

// Ctrl+F: an open dialog stays (its window comes to the front); else it
// opens from the last search.
void open_find(App& app);
// F3: the last search again from the selected row, else the empty dialog
// (replacing an open one).
void find_again(App& app);
// None: closed. A request: the dialog closes and the search runs; the
// match becomes the only selected row and is brought into view.
void apply_find_answer(App& app, std::optional<find::FindRequest> request);
// Runs a search from the selected row and selects what it found.
void run_find(App& app, const find::FindRequest& request);

}  // namespace harvel::app
