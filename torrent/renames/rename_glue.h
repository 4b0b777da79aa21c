#pragma once
// The renames as the application and the console reach them: the session
// folder they live in, the table filled from it once per process, and the
// one-file rule around `store_rename` and `rename_for`.

#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::torrent {

// The data folder's "torrents/session"; none without a data folder.
std::optional<std::filesystem::path> torrent_session_folder(const std::optional<std::filesystem::path>& data_folder);

// `install_rename_plugin` of the folder, the first time only in this
// process. Each helper below calls it first.
void ensure_rename_plugin(const std::filesystem::path& session_folder);

// For a torrent of exactly one file: the user's name for it recorded, or
// the record removed when it is the torrent's own. Other torrents are left
// alone.
void record_single_file_rename(const std::filesystem::path& session_folder, std::string_view info_hash,
                               std::string_view torrent_bytes, std::string_view name);
// For a torrent of exactly one file: the name it should carry when that
// differs from its own; else none.
std::optional<std::filesystem::path> single_file_rename_pending(const std::filesystem::path& session_folder,
                                                                std::string_view info_hash,
                                                                std::string_view torrent_bytes);
void forget_torrent_renames(const std::filesystem::path& session_folder, std::string_view info_hash);

}  // namespace harvel::torrent
