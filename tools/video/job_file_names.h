#pragma once
// The names the video job and the tool installer pick or look for: a free
// name for a finished video or an unpacking folder, the work files yt-dlp
// keeps per format, and the file a download made among several extensions.
// Only the file system is asked; nothing is created, so a caller creates
// the proposed name exclusively and moves on to the next when it is taken.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools {

// "{stem}.{ext}", then "{stem} ({n}).{ext}" for n from 2 to 99.
std::optional<std::filesystem::path> free_output_name(const std::filesystem::path& folder, std::string_view stem,
                                                      std::string_view ext);

// `name`, then "{name}-{n}" for n from 2 to 20.
std::optional<std::filesystem::path> free_numbered_name(const std::filesystem::path& folder, std::string_view name);

// "{stem}.f{id}." per id: the start of the name yt-dlp keeps a single
// format under before merging.
std::vector<std::string> format_file_prefixes(std::string_view stem, const std::vector<std::string>& format_ids);

// Among the existing non-folder "{stem}.{ext}", the one modified last.
std::optional<std::filesystem::path> newest_output_file(const std::filesystem::path& folder, std::string_view stem,
                                                        const std::vector<std::string>& exts);

// The first existing non-folder "{stem}.{ext}" in the list's order.
std::optional<std::filesystem::path> first_output_file(const std::filesystem::path& folder, std::string_view stem,
                                                       const std::vector<std::string>& exts);

}  // namespace harvel::tools
