#pragma once
// How long a path may be on Linux: NAME_MAX bytes for each name and
// PATH_MAX bytes for the whole path, counted in bytes of the path's UTF-8
// text, not in characters.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::engine {

struct PathLimits {
    // PATH_MAX less its NUL, and NAME_MAX.
    std::size_t max_path_bytes = 4095;
    std::size_t max_component_bytes = 255;

    static PathLimits current() { return {}; }

    // The measure names are cut by: their length in bytes.
    static std::size_t measure(std::string_view text) { return text.size(); }

    // Whether the path with `extra` more bytes on its last component (an
    // ASCII suffix such as ".qrv.part") stays within both limits.
    bool fits(const std::filesystem::path& path, std::size_t extra) const;

    // How long a name inside `folder` may be, in bytes, when `reserve` bytes
    // stay free for suffixes; none when the folder leaves no room.
    std::optional<std::size_t> room(const std::filesystem::path& folder,
                                    std::size_t reserve) const;
};

}  // namespace harvel::engine
