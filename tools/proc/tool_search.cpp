/*
 * Lists the folders that may hold a tool's program and returns the first match. PATH's folders go
 * ahead of the per-user and system extras, so a program found through PATH wins over a copy
 * elsewhere. The lists are built anew on each call and may name folders that don't exist.
 */
#include "tools/proc/tool_search.h"

#include <algorithm>
#include <cstdlib>

#include "platform/programs/program_search.h"

namespace harvel::tools {

namespace fs = std::filesystem;

std::optional<fs::path> home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return fs::path(home);
}

std::vector<fs::path> node_version_folders(const std::optional<fs::path>& home) {
    std::vector<fs::path> folders;
    if (!home) return folders;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop just ends,
    // and what was gathered so far is kept.
    for (fs::directory_iterator it(*home / ".nvm" / "versions" / "node", error), end; !error && it != end;
         it.increment(error)) {
        // Added without a look at whether the entry is a folder or has a bin below it.
        folders.push_back(it->path() / "bin");
    }
    // fs::path's order is component by component, each by its bytes. Part
    // of the rule, not a version order: v9.0.0 comes before v22.1.0.
    std::ranges::sort(folders, std::greater<>());
    return folders;
}

std::vector<fs::path> extra_search_dirs() {
    std::vector<fs::path> folders;
    const auto home = home_folder();
    if (home) {
        for (const char* below : {".local/bin", ".deno/bin", ".bun/bin", ".cargo/bin"}) folders.push_back(*home / below);
    }
    folders.emplace_back("/usr/local/bin");
    folders.emplace_back("/snap/bin");
    // The order of this list is the order of preference, so node's folders are the last resort.
    for (auto& folder : node_version_folders(home)) folders.push_back(std::move(folder));
    return folders;
}

std::optional<fs::path> find_in_dirs(const std::vector<fs::path>& folders, std::string_view program) {
    return platform::first_program_in_folders(program, folders);
}

std::optional<Installed> find_on_path(std::string_view program) {
    std::vector<fs::path> folders = platform::path_folders();
    for (auto& folder : extra_search_dirs()) folders.push_back(std::move(folder));
    auto found = find_in_dirs(folders, program);
    if (!found) return std::nullopt;
    // The version is the fixed system marker; the program isn't run to ask for its real one.
    return Installed{std::string(system_version), std::move(*found)};
}

}  // namespace harvel::tools
