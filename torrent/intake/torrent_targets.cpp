/*
 * Picks a torrent's folder from its count of real files and its cleaned name, and joins the file
 * paths to it. Finding present files and deleting them both use torrent_target_folder, so they
 * look in the same place unless deletion is given a folder of its own.
 */
#include "torrent/intake/torrent_targets.h"

#include <algorithm>
#include <system_error>

#include "engine/naming/unicode_text.h"
#include "torrent/names/name_check.h"

namespace harvel::torrent {

std::filesystem::path torrent_target_folder(const TorrentInfo& info, const std::filesystem::path& chosen) {
    if (real_file_count(info) <= 1) return chosen;
    const std::string replaced = replace_unsafe_chars(info.name);
    // A view into `replaced`, which must stay alive until the path is built. Trailing dots are
    // dropped next, and a name left empty gives way to the info hash.
    std::string_view name = engine::trim_white_space(replaced);
    while (name.ends_with('.')) name.remove_suffix(1);
    return chosen / (name.empty() ? std::string_view(info.info_hash) : name);
}

std::vector<std::filesystem::path> torrent_file_targets(const TorrentInfo& info, const std::filesystem::path& chosen) {
    const std::filesystem::path folder = torrent_target_folder(info, chosen);
    std::vector<std::filesystem::path> present;
    for (const TorrentFile& file : info.files) {
        if (file.padding) continue;
        std::filesystem::path target = folder / file.path;
        std::error_code error;
        const auto status = std::filesystem::status(target, error);
        if (!error && std::filesystem::exists(status)) present.push_back(std::move(target));
    }
    return present;
}

std::uint64_t payload_size(const TorrentInfo& info) {
    std::uint64_t total = 0;
    for (const TorrentFile& file : info.files)
        if (!file.padding) total += file.size;
    return total;
}

std::size_t real_file_count(const TorrentInfo& info) {
    // Counts the files whose `padding` is false.
    return static_cast<std::size_t>(std::ranges::count(info.files, false, &TorrentFile::padding));
}

}  // namespace harvel::torrent
