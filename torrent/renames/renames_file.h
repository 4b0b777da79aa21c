#pragma once
// `renames.json` in the torrent session's folder: one JSON object from a
// torrent's key (its info hash) to the user's name for its one file. A
// file that can't be read as such an object reads as no renames.

#include <filesystem>
#include <map>
#include <string>

namespace harvel::torrent {

using RenameMap = std::map<std::string, std::string>;

inline constexpr std::string_view renames_file_name = "renames.json";
inline constexpr std::string_view damaged_renames_name = "renames.json.bad";

struct RenamesRead {
    RenameMap renames;     // members as written, blank names and unsafe values left out
    bool damaged = false;  // the file is there but isn't such an object
};

RenamesRead read_renames(const std::filesystem::path& folder);
RenameMap load_renames(const std::filesystem::path& folder);

// Written whole through the atomic save, two-space indented, UTF-8 as it
// is; an empty map deletes the file. Failures change nothing and say
// nothing: the table in memory still holds the rename.
void save_renames(const std::filesystem::path& folder, const RenameMap& renames);

}  // namespace harvel::torrent
