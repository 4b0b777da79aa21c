/*
 * Words the delete question and its files box by count, and applies the answer. The row helpers
 * give the file count and the folder flag of a single row, while the label is built from the
 * totals kept in DeleteConfirmation. The answer empties the question first and then changes the
 * list and the settings.
 */
#include "app/dialogs/delete_confirmation.h"

#include "app/core/app.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app {

std::string delete_question_text(std::size_t count, const std::string& name, bool incomplete) {
    if (count == 1 && incomplete) {
        // One sentence, wrapped where the window's width ends it.
        return i18n::tr("The selected download is not complete. Are you sure you want to delete "
                        "it from Harvel list of downloads?");
    }
    if (count == 1) {
        // The name is isolated so that a right-to-left file name cannot reorder the sentence
        // around it.
        return i18n::format_named(i18n::tr("Are you sure you want to delete \"{name}\" from Harvel list of downloads?"),
                                  {{"name", i18n::isolate_auto(name)}});
    }
    return i18n::tr_n(count, "Are you sure you want to delete {n} download from Harvel list of downloads?",
                      "Are you sure you want to delete these {n} downloads from Harvel list of downloads?");
}

std::size_t files_deleted_with(const model::Item& row) {
    if (!row.torrent) return 1;
    // The file list wins over the plain count when the row has one, so a list of 3 in a torrent of
    // 10 gives 3.
    if (row.torrent->files) return row.torrent->files->size();
    return static_cast<std::size_t>(row.torrent->file_count);
}

bool lands_in_a_folder(const model::Item& row) {
    return row.torrent && (row.torrent->file_count > 1 || (row.torrent->files && row.torrent->files->size() > 1));
}

std::string delete_files_label(const DeleteConfirmation& asked) {
    const bool one = asked.ids.size() == 1;
    if (one && asked.folder) {
        return i18n::tr_n(asked.files, "&Also delete the torrent's folder and its {n} file from disk",
                          "&Also delete the torrent's folder and its {n} files from disk");
    }
    // Zero stands for an unknown count, so the label names no number rather than "0 files".
    if (asked.files == 0) {
        return one ? i18n::tr("&Also delete the torrent's files from disk") : i18n::tr("&Also delete their files from disk");
    }
    if (one && asked.files == 1) return i18n::tr("&Also delete the file from disk");
    // Reached by several downloads, or by one with several files and no folder: two single-file
    // rows read "the 2 files".
    return i18n::tr_n(asked.files, "&Also delete the {n} file from disk", "&Also delete the {n} files from disk");
}

void apply_delete_answer(App& app, std::optional<DeleteChoice> choice) {
    if (!app.delete_confirmation) return;
    // Taken out before the answer is looked at, so "No" closes the question too and a repeated
    // answer finds nothing to delete.
    const DeleteConfirmation asked = std::move(*app.delete_confirmation);
    app.delete_confirmation.reset();
    if (!choice) return;
    app.remove_downloads_now(asked.ids, choice->delete_files);
    if (asked.remember_files_choice) app.settings.delete_files_too = choice->delete_files;
    if (choice->dont_show_again) app.settings.confirm_delete = false;
    app.list_changed = true;
}

}  // namespace harvel::app
