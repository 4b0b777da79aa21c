#pragma once
// The name the video job picks for a finished video: a free one beside the
// names taken. Only the file system is asked; nothing is created, so a
// caller creates the proposed name exclusively and moves on to the next
// when it is taken.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::tools {

// "{stem}.{ext}", then "{stem} ({n}).{ext}" for n from 2 to 99.
std::optional<std::filesystem::path> free_output_name(const std::filesystem::path& folder, std::string_view stem,
                                                      std::string_view ext);

}  // namespace harvel::tools
