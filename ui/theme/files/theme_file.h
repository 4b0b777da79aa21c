#pragma once
// Theme files: a theme resolved from its id or path (built-ins first, then
// the searched folder's files and folder themes, then pywal's colours),
// following "inherits" up to nine levels with every unusable key kept as
// a message; the theme list; adding a user's file to the themes folder.
// Pure of windows: any thread may call these (the window thread and the
// look watch do); they share only the built-in table.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/files/document.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme {

// The nine built-in themes in list order: classic, high-contrast, metro,
// adwaita, breeze, luna, aero, aqua, emerald. Parsed once, never freed.
std::span<const Theme* const, 9> builtins();

// The data folder's "themes"; none without a data folder.
std::optional<std::filesystem::path> themes_folder();

// How a theme's own "icons" folder is loaded into the icon registry under
// the theme's id (the icon layer sits above this one and sets it at
// start); true when at least one icon loaded.
using IconFolderLoader =
    std::function<bool(std::string_view set_name, const std::filesystem::path& folder, bool mono)>;
void set_icon_folder_loader(IconFolderLoader loader);

}  // namespace harvel::ui::theme

namespace harvel::ui::theme::themefile {

struct Stamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;

    bool operator==(const Stamp&) const = default;
};

// The pywal colour file a theme was built from.
struct ThemeSource {
    std::filesystem::path path;
    Stamp stamp;

    bool operator==(const ThemeSource&) const = default;
};

struct Loaded {
    Theme theme;
    std::vector<std::string> messages;
    std::optional<ThemeSource> source;
};
// The failure is the one fatal message.
using LoadResult = std::expected<Loaded, std::string>;

struct Parsed {
    Document document;
    std::vector<std::string> notes;
};

struct ThemeListEntry {
    std::string id;
    std::string name;
    std::optional<std::filesystem::path> path;

    bool operator==(const ThemeListEntry&) const = default;
};

// A text naming an existing file is a path (its stem the id, read in its
// own folder); any other text is an id in the themes folder.
LoadResult load(std::string_view name_or_path);
// One id in `folder`; depth 0 for the theme asked for, one more per parent.
LoadResult theme_file_read(const std::filesystem::path& folder, std::string_view id, int depth,
                           std::optional<ThemeSource>& source);
// By the path's extension: JSON (pywal's colours turned into a theme),
// YAML (a Base16 scheme) or TOML. Errors begin "{path}: ".
std::expected<Parsed, std::string> parse(const std::filesystem::path& path, std::string_view text);
// One built-in theme from its TOML text over the classic look; the
// classic record itself for a text that can't be one. The messages are
// dropped unless asked for (the built-in texts must earn none).
Theme builtin(std::string_view id, std::string_view text, std::vector<std::string>* messages = nullptr);

// The built-ins, pywal's file when it exists, then the folder's themes by
// id in byte order, each id once.
std::vector<ThemeListEntry> list(const std::optional<std::filesystem::path>& folder,
                                 const std::optional<std::filesystem::path>& pywal_file);
// Copies a theme file into the themes folder under a free id; the id, or
// why the file can't be a theme (nothing is left behind then).
std::expected<std::string, std::string> add(const std::filesystem::path& path);

// Letters and digits in lower case and "_"; every other run one "-".
std::string slug(std::string_view text);
// The stem of a ".toml", ".json", ".yaml" or ".yml" path (any case).
std::optional<std::string> theme_stem(const std::filesystem::path& path);

std::optional<Stamp> file_stamp(const std::filesystem::path& path);

}  // namespace harvel::ui::theme::themefile
