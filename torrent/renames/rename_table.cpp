/*
 * Keeps renames in two places, a process-wide table behind a lock and a file in the given folder,
 * both matched by the normalised info hash. Setting and clearing change the table first and the
 * file after it; `rename_for` asks the table first and copies a name found only in the file into
 * it. `store_rename` chooses between setting and clearing, and the two apply functions put the
 * result into a file list.
 */
#include "torrent/renames/rename_table.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/naming/unicode_text.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/names/name_check.h"
#include "torrent/renames/renames_file.h"

namespace harvel::torrent {
namespace {

struct RenameTable {
    std::mutex lock;
    std::unordered_map<std::string, std::string> renames;
};

RenameTable& table() {
    static RenameTable instance;
    return instance;
}

// Returns a copy, so the caller holds nothing that another thread could change once the lock is
// released.
std::optional<std::string> cached(const std::string& key) {
    RenameTable& t = table();
    const std::scoped_lock held(t.lock);
    const auto found = t.renames.find(key);
    if (found == t.renames.end()) return std::nullopt;
    return found->second;
}

void remember(const std::string& key, std::string value) {
    RenameTable& t = table();
    const std::scoped_lock held(t.lock);
    t.renames[key] = std::move(value);
}

// The file's member for the key, its name read normalised.
std::optional<std::string> file_rename(const RenameMap& renames, const std::string& key) {
    // The file may spell the hash in another case or with spaces around it, so a direct find could
    // miss it.
    for (const auto& [name, value] : renames)
        if (rename_key(name) == key) return value;
    return std::nullopt;
}

// A path's parts: both separators count, empty parts and "." after the
// first don't.
std::vector<std::string_view> path_parts(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        // "a\b//c/." and "a/b/c" give the same parts, but "./a" keeps its "." and so differs from
        // "a".
        if (!part.empty() && !(part == "." && !parts.empty())) parts.push_back(part);
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

TorrentFile* only_real_file(std::vector<TorrentFile>& files) {
    // Padding is not counted: one real file beside two padding files qualifies, two real files
    // don't. The pointer returned is into `files`, so it must not outlive a change to the vector.
    if (std::ranges::count(files, false, &TorrentFile::padding) != 1) return nullptr;
    return &*std::ranges::find(files, false, &TorrentFile::padding);
}

}  // namespace

std::string rename_key(std::string_view info_hash) {
    return engine::ascii_lower(engine::trim_white_space(info_hash));
}

void install_rename_plugin(const std::filesystem::path& folder) {
    const RenameMap renames = load_renames(folder);
    RenameTable& t = table();
    const std::scoped_lock held(t.lock);
    for (const auto& [name, value] : renames) t.renames[rename_key(name)] = std::string(engine::trim_white_space(value));
}

void set_rename(const std::filesystem::path& folder, std::string_view info_hash, std::string_view name) {
    const std::string key = rename_key(info_hash);
    const std::string value(engine::trim_white_space(name));
    // Blank hashes and refused paths end here, before the table or the file is touched; the caller
    // is not told.
    if (key.empty() || check_relative_path(value)) return;
    remember(key, value);
    RenamesRead read = read_renames(folder);
    if (read.damaged) {
        // A damaged file is moved aside before the save; if the move fails, the error is dropped
        // and the save goes ahead.
        std::error_code ignored;
        std::filesystem::rename(folder / renames_file_name, folder / damaged_renames_name, ignored);
    }
    // Drops other spellings of the same hash, which would otherwise stay beside the normalised
    // member.
    std::erase_if(read.renames, [&](const auto& member) { return rename_key(member.first) == key; });
    read.renames[key] = value;
    save_renames(folder, read.renames);
}

void clear_rename(const std::filesystem::path& folder, std::string_view info_hash) {
    const std::string key = rename_key(info_hash);
    {
        RenameTable& t = table();
        const std::scoped_lock held(t.lock);
        t.renames.erase(key);
    }
    RenameMap renames = load_renames(folder);
    if (std::erase_if(renames, [&](const auto& member) { return rename_key(member.first) == key; }) > 0) {
        save_renames(folder, renames);
    }
}

void store_rename(const std::filesystem::path& folder, std::string_view info_hash, std::string_view torrent_bytes,
                  std::string_view name) {
    const auto own = single_file_path_of(torrent_bytes);
    if (own && path_parts(own->string()) == path_parts(name)) {
        clear_rename(folder, info_hash);
    } else {
        set_rename(folder, info_hash, name);
    }
}

std::optional<std::filesystem::path> rename_for(const std::filesystem::path& folder, std::string_view info_hash) {
    const std::string key = rename_key(info_hash);
    if (auto value = cached(key)) return std::filesystem::path(*value);
    // A miss is not remembered, so each lookup of a hash without a rename reads the file again.
    auto value = file_rename(load_renames(folder), key);
    if (!value) return std::nullopt;
    remember(key, *value);
    return std::filesystem::path(*value);
}

void apply_rename(const std::filesystem::path& folder, std::string_view info_hash, std::vector<TorrentFile>& files) {
    TorrentFile* file = only_real_file(files);
    if (!file) return;
    if (auto rename = rename_for(folder, info_hash)) file->path = std::move(*rename);
}

void apply_cached_rename(std::string_view info_hash, std::vector<TorrentFile>& files) {
    TorrentFile* file = only_real_file(files);
    if (!file) return;
    // Never reads the folder: a name is found only if `install_rename_plugin`, `set_rename` or
    // `rename_for` has put it in the table.
    if (auto rename = cached(rename_key(info_hash))) file->path = std::move(*rename);
}

}  // namespace harvel::torrent
