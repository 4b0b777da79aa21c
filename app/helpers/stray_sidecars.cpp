/*
 * Lists the sidecar files lying directly in the given folders, leaves out those the caller names,
 * and sorts the rest by path. It only reads the disk.
 */
#include "app/helpers/stray_sidecars.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/state/sidecar_paths.h"

namespace harvel::app {

std::vector<StraySidecar> stray_sidecars(std::span<const std::filesystem::path> folders,
                                         const std::unordered_set<std::string>& named) {
    namespace fs = std::filesystem;
    std::set<fs::path> seen;
    std::vector<StraySidecar> found;
    for (const fs::path& folder : folders) {
        // "/a/b" and "/a/./b" are the same folder here, which keeps its sidecars from being listed
        // twice.
        if (!seen.insert(folder.lexically_normal()).second) continue;
        std::error_code error;
        // A failed increment ends this folder's scan, and what was found before it stays.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            const fs::path& path = entry->path();
            if (!path.filename().string().ends_with(engine::sidecar_suffix)) continue;
            std::error_code kind_error;
            if (!entry->is_regular_file(kind_error) || named.contains(path.lexically_normal().native())) continue;
            std::error_code size_error;
            const std::uintmax_t size = entry->file_size(size_error);
            // On failure file_size returns the largest value, so 0 is stored instead; the file is
            // still listed.
            found.push_back({path, size_error ? 0 : size});
        }
    }
    std::ranges::sort(found, {}, &StraySidecar::path);
    return found;
}

}  // namespace harvel::app
