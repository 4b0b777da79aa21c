#pragma once
// Where a theme's file is found, in the order the formats are preferred:
// a theme folder's own file, and a theme asked for by name in the themes
// folder. Only regular files count; the caller reports a name that finds
// nothing (": no such theme").

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

// The most a theme file may hold: the largest built-in theme is a few
// KiB, and the file is read whole and parsed in memory.
inline constexpr std::uint64_t theme_file_limit = 1u << 20;

// A theme file's bytes, read only when it is a regular file within the
// limit; the error begins "{path}: ".
std::expected<std::string, std::string> read_theme_file(const std::filesystem::path& path);

// "theme.toml", else "theme.json", in `folder`.
std::optional<std::filesystem::path> theme_file_in_folder(const std::filesystem::path& folder);

// `name` with ".toml", ".json", ".yaml" or ".yml", the first that exists;
// none for a name that holds a path.
std::optional<std::filesystem::path> theme_file_by_name(const std::filesystem::path& themes_folder,
                                                        std::string_view name);

}  // namespace harvel::app
