#pragma once
// Where harvel-cli finds the program it runs: beside itself, nowhere else
// (not on PATH, not in the working folder). The window-less
// `harvel-console` first, which maps none of the window's libraries; else
// `harvel`, whose command line is the same.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace harvel::launcher {

inline constexpr const char* console_file_name = "harvel-console";
inline constexpr const char* app_file_name = "harvel";

// The launcher's own path as it was started (argv[0], when it names a
// folder), then as the system resolves it (/proc/self/exe). The first
// differs from the second when the launcher was started through a link.
std::vector<std::filesystem::path> launcher_paths(const char* argv0);

// The first candidate whose folder holds a file (not a folder) named
// `harvel-console`, links followed, else the first whose folder holds one
// named `harvel`; that file's path.
std::optional<std::filesystem::path> find_app_program(
    std::span<const std::filesystem::path> candidates);

}  // namespace harvel::launcher
