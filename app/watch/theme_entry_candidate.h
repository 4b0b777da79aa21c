#pragma once
// One entry of the themes folder read as a theme the list can offer: a
// folder holding its own theme file, or a theme file of one of the known
// kinds. Names must be UTF-8, since they are shown and typed back.

#include <filesystem>
#include <optional>
#include <string>

namespace harvel::app {

struct ThemeCandidate {
    std::string name;
    std::filesystem::path file;

    bool operator==(const ThemeCandidate&) const = default;
};

// A folder gives its own name with its "theme.toml", else "theme.json";
// any other entry is a file whose extension, in lower case, is "toml",
// "json", "yaml" or "yml", named by what comes before the extension.
std::optional<ThemeCandidate> theme_entry_candidate(const std::filesystem::directory_entry& entry);

}  // namespace harvel::app
