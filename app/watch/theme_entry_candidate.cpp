#include "app/watch/theme_entry_candidate.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "app/watch/theme_file_names.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

constexpr std::array<std::string_view, 4> theme_extensions{"toml", "json", "yaml", "yml"};

std::optional<ThemeCandidate> folder_candidate(const std::filesystem::path& folder) {
    const std::string name = folder.filename().native();
    if (!engine::is_valid_utf8(name)) return std::nullopt;
    auto file = theme_file_in_folder(folder);
    if (!file) return std::nullopt;
    return ThemeCandidate{name, std::move(*file)};
}

std::optional<ThemeCandidate> file_candidate(const std::filesystem::path& file) {
    const std::string extension = file.extension().native();
    if (extension.empty() || !engine::is_valid_utf8(extension)) return std::nullopt;
    const std::string lowered = engine::ascii_lower(std::string_view(extension).substr(1));
    if (std::find(theme_extensions.begin(), theme_extensions.end(), lowered) ==
        theme_extensions.end())
        return std::nullopt;
    const std::string name = file.stem().native();
    if (!engine::is_valid_utf8(name)) return std::nullopt;
    return ThemeCandidate{name, file};
}

}  // namespace

std::optional<ThemeCandidate> theme_entry_candidate(const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    if (entry.is_directory(ignored)) return folder_candidate(entry.path());
    return file_candidate(entry.path());
}

}  // namespace harvel::app
