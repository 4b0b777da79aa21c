/*
 * Converts between the last search, the dialog's editable state and the request a search takes,
 * and runs searches over the App's rows. The dialog exists while app.find_dialog holds a value;
 * its answer and the repeat command both end in run_find, which changes the selection only when a
 * row was found.
 */
#include "app/dialogs/find_dialog.h"

#include "app/core/app.h"
#include "i18n/text_pieces.h"

namespace harvel::app {
namespace find {

FindState state_from_last(const std::optional<FindRequest>& last) {
    if (!last) return FindState{};
    return FindState{.text = last->text,
                     .in_name = last->in_file_name,
                     .in_description = last->in_description,
                     .in_sites = last->in_addresses,
                     .match_case = last->match_case,
                     .whole_string = last->whole_string,
                     .focused = false};
}

FindRequest request_of(const FindState& state) {
    return FindRequest{.text = state.text,
                       .in_file_name = state.in_name,
                       .in_description = state.in_description,
                       .in_addresses = state.in_sites,
                       .match_case = state.match_case,
                       .whole_string = state.whole_string};
}

bool can_find(const FindState& state) {
    return !i18n::trim_blanks(state.text).empty() && (state.in_name || state.in_description || state.in_sites);
}

}  // namespace find

void open_find(App& app) {
    if (app.find_dialog) {
        app.find_to_front = true;
        return;
    }
    app.find_dialog = find::state_from_last(app.last_find);
}

void find_again(App& app) {
    if (app.last_find) {
        run_find(app, *app.last_find);
    } else {
        app.find_dialog = find::FindState{};
    }
}

void run_find(App& app, const find::FindRequest& request) {
    // A focused row alone is the starting point, even when more rows are selected: focus 7 with 3,
    // 5 and 7 selected passes just 7. Without a focus the selected rows are passed, possibly none.
    const auto current = app.selection.focus ? std::vector<std::uint64_t>{*app.selection.focus}
                                             : app.selection.selected;
    if (const auto found = app.find_next(request, current)) {
        selection::select_only(app.selection, *found);
        app.reveal_row = *found;
    }
}

void apply_find_answer(App& app, std::optional<find::FindRequest> request) {
    app.find_dialog.reset();
    // Cleared with the dialog, so a pending request to raise it does not carry over to the next
    // one opened.
    app.find_to_front = false;
    if (request) run_find(app, *request);
}

}  // namespace harvel::app
