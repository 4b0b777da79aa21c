/*
 * Finds an executable by trying a name in one folder after another and returning the first hit;
 * PATH is split into such a list anew at each call, so a changed PATH counts at once.
 */
#include "platform/programs/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace harvel::platform {

std::optional<std::filesystem::path> program_in_folder(std::string_view name, const std::filesystem::path& folder) {
    if (name.empty() || !folder.is_absolute()) return std::nullopt;
    std::filesystem::path candidate = folder / std::filesystem::path(name);
    struct stat facts {};
    // Folders usually carry execute permission too and would pass the access check below, hence
    // the test for a regular file.
    if (::stat(candidate.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    if (::access(candidate.c_str(), X_OK) != 0) return std::nullopt;
    return candidate;
}

std::optional<std::filesystem::path> first_program_in_folders(std::string_view name,
                                                              const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        if (auto found = program_in_folder(name, folder)) return found;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> path_folders() {
    std::vector<std::filesystem::path> folders;
    const char* path = std::getenv("PATH");
    if (path == nullptr) return folders;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // "/usr/bin::/bin" gives "/usr/bin", then an empty entry that is dropped, then "/bin";
        // without a colon left, `rest` becomes empty and ends the loop.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!folder.empty()) folders.emplace_back(folder);
    }
    return folders;
}

}  // namespace harvel::platform
