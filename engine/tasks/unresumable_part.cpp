// The part file unlinked (its open handle may stay until the task ends) and
// one log line naming it.

#include "engine/tasks/unresumable_part.h"

#include <system_error>

#include "i18n/tr.h"

namespace harvel::engine {

DownloadError after_stream_failure(DownloadShared& shared, const std::filesystem::path& part,
                                   DownloadError error) {
    if (!error.is<DownloadError::DiskFull>()) return error;
    std::error_code failed;
    if (!std::filesystem::remove(part, failed) || failed) return error;
    shared.log_line(i18n::format_named(
        i18n::tr("Removed the unfinished file {path}: a download in one stream cannot resume"),
        {{"path", part.string()}}));
    return DownloadError::DiskFull{.part_removed = true};
}

}  // namespace harvel::engine
