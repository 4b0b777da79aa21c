#pragma once
// "Confirm deletion of downloads": what the question holds while it is
// open, its texts by count, and what the App does with the answer (the
// downloads removed, the files choice remembered, the question turned
// off). The window is ui/dialogs/confirm_delete/.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::model {
struct Item;
}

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
    // The files "Also delete" takes, all the downloads together; 0 when a
    // torrent's count is not known (a row an older build listed).
    std::size_t files = 0;
    // One torrent that lands in a folder of its own, which goes with them.
    bool folder = false;

    bool operator==(const DeleteConfirmation&) const = default;
};

// The question as the user reads it, by count.
std::string delete_question_text(std::size_t count, const std::string& name, bool incomplete);
// The files a row's delete takes with it: a torrent's real files (the
// chosen ones when only some are), one file for any other row; 0 for a
// torrent whose count is not known.
std::size_t files_deleted_with(const model::Item& row);
// A torrent of more than one real file, which lands in a folder of its own.
bool lands_in_a_folder(const model::Item& row);
// The label of the box that deletes the files too: what goes, with the count.
std::string delete_files_label(const DeleteConfirmation& asked);

// The user's choices as they stood when "Yes" was taken.
struct DeleteChoice {
    bool delete_files = false;
    bool dont_show_again = false;
};

// None: the question was closed or answered "No"; nothing is removed and
// no setting changes.
void apply_delete_answer(App& app, std::optional<DeleteChoice> choice);

}  // namespace harvel::app
