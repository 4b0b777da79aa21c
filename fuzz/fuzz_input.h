#pragma once
// What the fuzz programs share: the input as text, cut into the pieces a
// reader takes apart (lines, files, arguments), and a private scratch
// folder for the readers that take a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The pieces between each `separator`, empty ones kept.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

// Several files in one input stand apart by this line.
inline constexpr std::string_view file_separator = "\n-----\n";

// A folder of this process's own under the temporary folder, removed at
// exit; `fresh_scratch` empties it first.
const std::filesystem::path& scratch();
const std::filesystem::path& fresh_scratch();

// Writes `bytes` to `path`, replacing it.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace harvel::fuzz
