/*
 * Compares paths by their text alone, so same_path never asks the disk and a link differs from its
 * target; add_browser does ask before it grows the list.
 */
#include "platform/text_paths.h"

#include <algorithm>

namespace harvel::platform {

std::string path_key(const std::filesystem::path& path) {
    std::string key;
    for (const char c : path.native()) {
        if (c == '/' && !key.empty() && key.back() == '/') continue;
        key += c;
    }
    // The size test spares the root: "///" folds to "/" and stays.
    if (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

bool same_path(const std::filesystem::path& one, const std::filesystem::path& other) {
    return path_key(one) == path_key(other);
}

void add_browser(std::vector<BrowserEntry>& list, std::string name, std::filesystem::path program) {
    // With an error code, a path that can't be examined is skipped instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error)) return;
    const bool taken = std::ranges::any_of(
        list, [&](const BrowserEntry& entry) { return entry.program == program || entry.name == name; });
    if (!taken) list.push_back({.name = std::move(name), .program = std::move(program)});
}

}  // namespace harvel::platform
