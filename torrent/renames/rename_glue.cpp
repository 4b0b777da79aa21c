/*
 * Puts two rules around the rename table: the helpers load it before they use it, and a rename is
 * recorded or offered only when `single_file_path_of` finds a path in the torrent bytes.
 * Forgetting needs no bytes, just the hash.
 */
#include "torrent/renames/rename_glue.h"

#include <mutex>

#include "torrent/metainfo/metainfo.h"
#include "torrent/renames/rename_table.h"

namespace harvel::torrent {

std::optional<std::filesystem::path> torrent_session_folder(const std::optional<std::filesystem::path>& data_folder) {
    if (!data_folder) return std::nullopt;
    return *data_folder / "torrents" / "session";
}

void ensure_rename_plugin(const std::filesystem::path& session_folder) {
    // One flag for the whole process: a later call with another folder returns without loading
    // that folder. Concurrent first callers wait until the load is done.
    static std::once_flag installed;
    std::call_once(installed, [&] { install_rename_plugin(session_folder); });
}

void record_single_file_rename(const std::filesystem::path& session_folder, std::string_view info_hash,
                               std::string_view torrent_bytes, std::string_view name) {
    ensure_rename_plugin(session_folder);
    if (!single_file_path_of(torrent_bytes)) return;
    store_rename(session_folder, info_hash, torrent_bytes, name);
}

std::optional<std::filesystem::path> single_file_rename_pending(const std::filesystem::path& session_folder,
                                                                std::string_view info_hash,
                                                                std::string_view torrent_bytes) {
    ensure_rename_plugin(session_folder);
    const auto own = single_file_path_of(torrent_bytes);
    if (!own) return std::nullopt;
    auto rename = rename_for(session_folder, info_hash);
    // A rename equal to the torrent's own path leaves nothing to do, so it counts as none.
    if (!rename || *rename == *own) return std::nullopt;
    return rename;
}

void forget_torrent_renames(const std::filesystem::path& session_folder, std::string_view info_hash) {
    ensure_rename_plugin(session_folder);
    clear_rename(session_folder, info_hash);
}

}  // namespace harvel::torrent
