#include "app/watch/theme_file_names.h"

#include <array>
#include <string>
#include <system_error>

#include "i18n/regular_file.h"

namespace harvel::app {

namespace {

bool is_file(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::optional<std::filesystem::path> theme_file_in_folder(const std::filesystem::path& folder) {
    for (const char* name : {"theme.toml", "theme.json"}) {
        if (is_file(folder / name)) return folder / name;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> theme_file_by_name(const std::filesystem::path& themes_folder,
                                                        std::string_view name) {
    // A name is one file's stem: a path in it would reach beyond the folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;
    for (const char* extension : {".toml", ".json", ".yaml", ".yml"}) {
        const auto path = themes_folder / (std::string(name) + extension);
        if (is_file(path)) return path;
    }
    return std::nullopt;
}

std::expected<std::string, std::string> read_theme_file(const std::filesystem::path& path) {
    auto bytes = i18n::read_regular(path, theme_file_limit);
    if (!bytes) return std::unexpected(path.string() + ": " + bytes.error().text());
    return std::move(*bytes);
}

}  // namespace harvel::app
