#pragma once
// How long a path may be. Files end up on Windows machines too (shared
// folders, USB drives), so the Windows limits, counted in UTF-16 units,
// hold beside the Linux ones, counted in bytes; a path must pass both.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::engine {

// Start-up sets this once, before anything touches a path; it never changes
// afterwards.
void set_long_paths(bool enabled);
bool long_paths_enabled();

// UTF-16 units of UTF-8 text, counted from its lead bytes without building
// UTF-16: a 4-byte sequence is a surrogate pair (2), any other sequence 1.
std::size_t utf16_length(std::string_view text);

struct PathLimits {
    // Windows' MAX_PATH is 260 with its terminating NUL, hence 259.
    std::size_t max_path = 259;
    std::size_t max_component = 255;
    // PATH_MAX less its NUL, and NAME_MAX.
    std::size_t max_path_bytes = 4095;
    std::size_t max_component_bytes = 255;

    static PathLimits current();

    // The path's length in UTF-16 units.
    std::size_t length(const std::filesystem::path& path) const;

    // The measure names are cut by: the larger of UTF-16 units and bytes,
    // so a name cut to a measure passes both kinds of limit.
    static std::size_t measure(std::string_view text);

    // Whether the path with `extra` more characters on its last component
    // (an ASCII suffix such as ".qrv.part") stays within every limit.
    bool fits(const std::filesystem::path& path, std::size_t extra) const;

    // How long a name inside `folder` may be, in `measure`, when `reserve`
    // characters stay free for suffixes; none when the folder leaves no room.
    std::optional<std::size_t> room(const std::filesystem::path& folder,
                                    std::size_t reserve) const;
};

}  // namespace harvel::engine
