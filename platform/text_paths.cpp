#include "platform/text_paths.h"

#include <algorithm>

namespace harvel::platform {

std::string_view first_line(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

bool contains_ignore_case(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;
    return i18n::unicode_lower(haystack).find(i18n::unicode_lower(needle)) != std::string::npos;
}

std::string path_key(const std::filesystem::path& path) {
    std::string key;
    for (const char c : path.native()) {
        if (c == '/' && !key.empty() && key.back() == '/') continue;
        key += c;
    }
    if (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

bool same_path(const std::filesystem::path& one, const std::filesystem::path& other) {
    return path_key(one) == path_key(other);
}

std::optional<std::filesystem::path> moved_file_match(const ShellChange& change, const std::filesystem::path& dragged,
                                                      std::string_view dragged_name) {
    if (change.kind != ShellChangeKind::Create || same_path(change.path, dragged)) return std::nullopt;
    if (change.path.filename().native() != dragged_name) return std::nullopt;
    return change.path;
}

void add_browser(std::vector<BrowserEntry>& list, std::string name, std::filesystem::path program) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error)) return;
    const bool taken = std::ranges::any_of(
        list, [&](const BrowserEntry& entry) { return entry.program == program || entry.name == name; });
    if (!taken) list.push_back({.name = std::move(name), .program = std::move(program)});
}

}  // namespace harvel::platform
