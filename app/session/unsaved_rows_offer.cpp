// Rows a former run could not save (a full disk) are not left to the log:
// the next start names their file and offers them back.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/core/app.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/store/unsaved_rows.h"

namespace harvel::app {

// Works from the front of `unsaved_files`: unreadable files are told and dropped until a readable
// one stands first, and that one becomes the question. It stays in the list until
// `bring_back_unsaved_rows` takes it, and files behind it wait.
void App::offer_unsaved_rows() {
    while (!unsaved_files.empty() && !unsaved_files.front().rows) {
        const auto& file = unsaved_files.front();
        push_notice("Harvel", i18n::format_named(i18n::tr("The rows a former run could not save are in {path}, which "
                                                          "could not be read: {error}"),
                                                 {{"path", file.path.string()}, {"error", file.rows.error()}}));
        // `file` refers into the vector, so the notice has to be built before this erase ends its
        // life.
        unsaved_files.erase(unsaved_files.begin());
    }
    if (unsaved_files.empty()) return;
    const auto& file = unsaved_files.front();
    unsaved_rows_question = Confirmation{
        .subject = 0,
        .text = i18n::format_named(
            i18n::tr_n(file.rows->rows.size(),
                       "When Harvel last stopped, {n} row could not be saved; it is in {path}. Bring it back into the "
                       "list?",
                       "When Harvel last stopped, {n} rows could not be saved; they are in {path}. Bring them back "
                       "into the list?"),
            {{"path", file.path.string()}}),
        .title = "Unsaved rows"};
}

// Merges the rows of the front file into the list and returns the sentence to show, or an empty
// text when there is no file or the front one could not be read.
std::string App::bring_back_unsaved_rows() {
    if (unsaved_files.empty() || !unsaved_files.front().rows) return {};
    // Moved out before the erase, since the rows and the path are needed to the end of the method.
    auto file = std::move(unsaved_files.front());
    unsaved_files.erase(unsaved_files.begin());
    // A row already running here is newer than its copy in the file.
    std::erase_if(file.rows->rows, [this](const model::Item& row) { return is_running(row.id); });
    // The count in the log and in the sentence is what the merge returns, taken after the running
    // rows were dropped, so it can be lower than the number the question named.
    const std::size_t count = model::store::merge_unsaved_rows(items, next_id, std::move(*file.rows));
    logging::logger("harvel::app")->info("{} unsaved rows brought back from {}", count, file.path.string());
    // The file is deleted only once a save reports `Written`; until then it is the only copy on
    // disk of rows that exist otherwise just in memory. After a failed save it stays for a later
    // start. The path is captured by copy because `file` is gone when the answer comes.
    unsaved_answers_.push_back([path = file.path](const model::store::SaveOutcome& outcome) {
        if (outcome.kind != model::store::SaveOutcome::Kind::Written) return;
        // With an error code `remove` reports a failure here instead of throwing out of the
        // saver's answer.
        std::error_code error;
        std::filesystem::remove(path, error);
    });
    // Marks the list as differing from the disk; `save_last_list` clears the mark when it hands
    // the list over.
    list_changed = true;
    return i18n::format_named(i18n::tr_n(count,
                                         "{n} row that could not be saved when Harvel last stopped was brought back "
                                         "from {path}.",
                                         "{n} rows that could not be saved when Harvel last stopped were brought "
                                         "back from {path}."),
                              {{"path", file.path.string()}});
}

// Brings back every file without asking and tells each result in the log and on standard error.
// Both branches take the front file out, which is what ends the loop.
void App::bring_back_every_unsaved_file() {
    while (!unsaved_files.empty()) {
        std::string told;
        if (unsaved_files.front().rows) {
            told = bring_back_unsaved_rows();
        } else {
            // The sentence reads the path and error of the front file, so it is made before the
            // erase.
            told = i18n::format_named(i18n::tr("The rows a former run could not save are in {path}, which could not "
                                               "be read: {error}"),
                                      {{"path", unsaved_files.front().path.string()},
                                       {"error", unsaved_files.front().rows.error()}});
            unsaved_files.erase(unsaved_files.begin());
        }
        logging::logger("harvel::headless")->warn("list: {}", told);
        std::fputs((told + "\n").c_str(), stderr);
    }
    std::fflush(stderr);
}

}  // namespace harvel::app
