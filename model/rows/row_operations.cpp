/*
 * Keeps a row's list of written files free of repeats, and tells from a snapshot whether a
 * transfer has no more bytes to wait for.
 */
#include "model/rows/row_operations.h"

#include <algorithm>

namespace harvel::model {

void add_written_files(Item& row, std::span<const std::filesystem::path> paths) {
    // Happens even when `paths` is empty, leaving the row with an empty list instead of none.
    if (!row.written_files) row.written_files.emplace();
    auto& written = *row.written_files;
    for (const auto& path : paths) {
        // Searching the growing list also catches a path given twice in the same call.
        if (std::find(written.begin(), written.end(), path) == written.end()) written.push_back(path);
    }
}

bool transfer_is_finishing(const engine::DownloadSnapshot& snapshot) {
    using engine::DownloadStatus;
    switch (snapshot.status) {
        case DownloadStatus::Verifying:
        case DownloadStatus::Merging:
        case DownloadStatus::Finishing:
            return true;
        case DownloadStatus::Downloading:
            break;
        default:
            return false;
    }
    // Without the zero test, 0 of 0 bytes would pass as everything received.
    if (!snapshot.size || *snapshot.size == 0 || snapshot.downloaded < *snapshot.size) return false;
    // The engine keeps no state per part: a part is done once its cursor
    // has reached its end.
    return std::all_of(snapshot.segments.begin(), snapshot.segments.end(),
                       [](const engine::SavedSegment& part) { return part.remaining() == 0; });
}

}  // namespace harvel::model
