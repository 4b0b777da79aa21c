/*
 * Deletes a torrent's real files, then the part file, then the folders that held them, which can
 * only be empty by then. Listed files and their folders are compared with `chosen` first, and
 * `chosen` itself does not count as inside, so it stays.
 */
#include "torrent/intake/torrent_removal.h"

#include <algorithm>
#include <system_error>

#include "torrent/intake/torrent_targets.h"

namespace harvel::torrent {
namespace fs = std::filesystem;
namespace {

// Compares path text without asking the disk, so it works for files already gone. With folder
// "/d", "/d/a" gives "a" and is inside; "/d" gives "." and "/e" gives "../e", and neither is.
bool lies_inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

void delete_file(const fs::path& path, std::vector<NotDeleted>& failed) {
    std::error_code error;
    // `remove` returns false for a missing file as well as for a failure, so the error decides.
    if (!fs::remove(path, error) && error && error != std::errc::no_such_file_or_directory) {
        failed.push_back({path, error.message()});
    }
}

// Deepest first, so a folder whose only content was a folder goes too.
void remove_empty_folders(std::vector<fs::path> folders, const fs::path& chosen) {
    std::ranges::sort(folders, [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    for (const fs::path& folder : folders) {
        std::error_code error;
        // A folder that still holds something or can't be read stays, and is not reported.
        if (lies_inside(folder, chosen) && fs::is_empty(folder, error) && !error) fs::remove(folder, error);
    }
}

}  // namespace

fs::path part_file_path(const std::string& key, const fs::path& chosen) { return chosen / ("." + key + ".parts"); }

std::vector<NotDeleted> delete_torrent_files(const TorrentInfo& info, const fs::path& chosen,
                                             const std::optional<fs::path>& own_folder) {
    std::vector<NotDeleted> failed;
    const fs::path root = own_folder ? *own_folder : torrent_target_folder(info, chosen);
    std::vector<fs::path> folders;
    for (const TorrentFile& file : info.files) {
        if (file.padding) continue;  // never on disk
        const fs::path path = root / file.path;
        if (!lies_inside(path, chosen)) continue;
        delete_file(path, failed);
        // Collects each folder above the file and ends at `chosen`, which is not inside itself.
        for (fs::path parent = path.parent_path(); lies_inside(parent, chosen); parent = parent.parent_path()) {
            if (std::ranges::find(folders, parent) == folders.end()) folders.push_back(parent);
        }
    }
    delete_file(part_file_path(info.info_hash, chosen), failed);
    remove_empty_folders(std::move(folders), chosen);
    return failed;
}

}  // namespace harvel::torrent
