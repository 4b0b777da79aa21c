#pragma once
// The background move of a finished download's file: one rename that never
// replaces what is at the target, or, across file systems, a copy beside
// the target renamed into place (again never replacing) and then the
// source removed. A source that cannot be removed takes the copy back.

#include <filesystem>
#include <optional>
#include <string>

namespace harvel::app {

// None when the file moved; else the system's text of what failed.
std::optional<std::string> move_file(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace harvel::app
