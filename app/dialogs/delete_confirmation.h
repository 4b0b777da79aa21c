#pragma once
// "Confirm deletion of downloads": what the question holds while it is
// open, its texts by count, and what the App does with the answer (the
// downloads removed, the files choice remembered, the question turned
// off). The window is ui/dialogs/confirm_delete/.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::app {

class App;

struct DeleteConfirmation {
    std::vector<std::uint64_t> ids;
    std::string name;         // the first download's file name
    bool incomplete = false;  // exactly one download, and it is not complete
    bool delete_files = false;
    bool dont_show_again = false;
    // A plain delete may change whether files go too, and the choice is
    // kept in `delete_files_too`; a delete with files may not.
    bool remember_files_choice = false;

    bool operator==(const DeleteConfirmation&) const = default;
};

// The question as the user reads it, by count.
std::string delete_question_text(std::size_t count, const std::string& name, bool incomplete);
// The label of the box that deletes the files too, by count.
std::string delete_files_label(std::size_t count);

// The user's choices as they stood when "Yes" was taken.
struct DeleteChoice {
    bool delete_files = false;
    bool dont_show_again = false;
};

// None: the question was closed or answered "No"; nothing is removed and
// no setting changes.
void apply_delete_answer(App& app, std::optional<DeleteChoice> choice);

}  // namespace harvel::app
