/*
 * Picks the name for a new video and finds the files that belong to an existing video row. The
 * first asks the naming helpers for a name the rows have not taken. The second gathers candidates
 * from the row and the folder, filters them against the disk, and leaves the comparison with other
 * rows to video_leftovers.
 */
#include "app/helpers/video_files.h"

#include <algorithm>
#include <system_error>

#include "app/helpers/files_on_disk.h"
#include "app/helpers/free_names.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::app {

std::filesystem::path unique_video_destination(const std::filesystem::path& folder,
                                               std::string_view file_name, bool named,
                                               std::span<const model::Item> items) {
    const naming::TakenTest taken = naming::taken_by_list(items);
    return named ? naming::free_name(folder, file_name, taken)
                 : naming::free_name_shortened(folder, file_name, taken);
}

std::vector<std::filesystem::path> video_leftover_files(const model::Item& row,
                                                        std::span<const model::Item> items,
                                                        bool wide) {
    if (!row.video) return {};
    const std::filesystem::path folder = row.dest.parent_path();
    const std::string stem = row.dest.stem().string();
    // An empty stem would make the prefix below a bare "." and match unrelated dot files.
    if (folder.empty() || stem.empty()) return {};
    std::vector<std::filesystem::path> candidates = row.video->parts;
    const auto found = tools::job_leftovers(folder, stem, wide);
    candidates.insert(candidates.end(), found.begin(), found.end());
    std::vector<std::filesystem::path> kept;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // For "clip.mp4" the stem is "clip": "clip.part.mp4" can stay, "clip2.mp4" cannot.
        // Symbolic links are dropped, and the last test drops a file named by both sources.
        if (candidate.parent_path() != folder ||
            !candidate.filename().string().starts_with(stem + ".") ||
            !std::filesystem::is_regular_file(std::filesystem::symlink_status(candidate, error)) ||
            std::find(kept.begin(), kept.end(), candidate) != kept.end()) {
            continue;
        }
        kept.push_back(candidate);
    }
    return video_leftovers(kept, row, items);
}

}  // namespace harvel::app
