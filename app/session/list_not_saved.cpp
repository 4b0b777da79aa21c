/*
 * Turns a failed last save into the text a stop shows. The time of the list file picks the first
 * sentence, and the `on_disk`, `unsaved_rows` and `lost_rows` that `App::keep_unsaved_rows` filled
 * in pick at most one line after it. The file's time is read afresh on each call, so the text
 * tells what the disk holds at that moment.
 */
#include "app/session/list_not_saved.h"

#include <sys/stat.h>

#include <ctime>
#include <optional>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/store/list_paths.h"

namespace harvel::app {
namespace {

// When the list file on disk was last written, in local time; none when
// there is none.
std::optional<std::string> list_on_disk_time() {
    const auto path = model::store::list_path();
    struct stat info {};
    // Any failing `stat`, a missing file or a folder that can't be searched alike, leads to the
    // wording without a time.
    if (!path || ::stat(path->c_str(), &info) != 0) return std::nullopt;
    std::tm local{};
    if (::localtime_r(&info.st_mtim.tv_sec, &local) == nullptr) return std::nullopt;
    char text[64];
    // `strftime` returns 0 when the text doesn't fit; with a four-digit year this one takes 19
    // characters and its terminator, well within 64.
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return std::nullopt;
    return std::string(text);
}

}  // namespace

std::string list_not_saved_text(const ListNotSaved& failed, bool stopping) {
    const auto time = list_on_disk_time();
    std::string text;
    if (stopping) {
        text = time ? i18n::format_named(i18n::tr("Stopping: the list could not be saved: {error}; the list on disk is "
                                                  "the one from {time}"),
                                         {{"error", failed.error}, {"time", *time}})
                    : i18n::format_named(
                          i18n::tr("Stopping: the list could not be saved: {error}; there is no list on disk"),
                          {{"error", failed.error}});
    } else {
        text = time ? i18n::format_named(i18n::tr("The list could not be saved: {error}; the list on disk is the one "
                                                  "from {time}."),
                                         {{"error", failed.error}, {"time", *time}})
                    : i18n::format_named(i18n::tr("The list could not be saved: {error}; there is no list on disk."),
                                         {{"error", failed.error}});
    }
    text += "\n";
    using OnDisk = ListNotSaved::OnDisk;
    // The order of these branches matters: a current list ends the matter first, then a written
    // rows file counts before `EveryRow`, because with such a file the later changes are kept
    // rather than lost.
    if (failed.on_disk == OnDisk::Current) {
        text += i18n::tr("The list on disk is current: nothing was lost.") + "\n";
    } else if (failed.unsaved_rows) {
        const std::string told = failed.on_disk == OnDisk::EveryRow
                                     ? i18n::tr("The list on disk holds every row; the changes made since it was "
                                                "written are in {path}.")
                                     : i18n::tr("The rows that could not be saved are in {path}.");
        text += i18n::format_named(told, {{"path", failed.unsaved_rows->string()}}) + "\n";
    } else if (failed.on_disk == OnDisk::EveryRow) {
        text += i18n::tr("The list on disk holds every row; the changes made since it was written are lost.") + "\n";
    } else if (!failed.lost_rows.empty()) {
        std::string rows;
        // Each row starts with its own line break, so the translated sentence runs straight into
        // `{rows}` without a space.
        for (const std::string& row : failed.lost_rows) rows += "\n  " + row;
        text += i18n::format_named(i18n::tr("These rows are lost:{rows}"), {{"rows", rows}}) + "\n";
    }
    // A write that ran out of time comes with `RowsMissing`, no file and no lost rows, so its text
    // ends after the first sentence.
    return text;
}

}  // namespace harvel::app
