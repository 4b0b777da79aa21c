#pragma once
// The user's names for the one real file of their torrents: a table in
// memory for the whole process, kept between runs in the session folder's
// `renames.json`. The engine gets a torrent's rename at every add (as the
// new name of that file); a rename set later takes effect at the next add.
// One lock guards the table, held for a look-up or a change only, never
// across the file or the engine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::torrent {

// The info hash trimmed and in lower case.
std::string rename_key(std::string_view info_hash);

// Puts every rename of the folder's file into the table (normalised keys,
// trimmed values); removes nothing.
void install_rename_plugin(const std::filesystem::path& folder);

// A blank key or a value `check_relative_path` refuses changes nothing. A
// damaged file is moved aside as `renames.json.bad` before it is replaced.
void set_rename(const std::filesystem::path& folder, std::string_view info_hash, std::string_view name);
// Removes the key from the table and every member of the file that names
// it (written in any case, with blanks around it).
void clear_rename(const std::filesystem::path& folder, std::string_view info_hash);
// Clears when `name` is the torrent's own path for its only file (compared
// part by part, in exact case), else sets it.
void store_rename(const std::filesystem::path& folder, std::string_view info_hash, std::string_view torrent_bytes,
                  std::string_view name);

// The table's rename, else the file's (then kept in the table).
std::optional<std::filesystem::path> rename_for(const std::filesystem::path& folder, std::string_view info_hash);

// The rename on the one file that is not padding, when there is exactly
// one; the cached form looks in the table only.
void apply_rename(const std::filesystem::path& folder, std::string_view info_hash, std::vector<TorrentFile>& files);
void apply_cached_rename(std::string_view info_hash, std::vector<TorrentFile>& files);

}  // namespace harvel::torrent
