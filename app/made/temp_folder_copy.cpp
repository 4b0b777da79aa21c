/*
 * Gathers the temporary folders named by the environment together with the fixed system ones, then
 * tells whether a program's path lies beneath one of them. The test works on the path text alone
 * and reads no disk, so links are resolved earlier, while the list is built.
 */
#include "app/made/temp_folder_copy.h"

#include <algorithm>
#include <cstdlib>

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

const char* const system_temporary_folders[] = {"/tmp", "/var/tmp"};

void add_folder(std::vector<fs::path>& folders, const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) return;
    std::error_code error;
    fs::path found = fs::weakly_canonical(folder, error);
    // A folder that cannot be resolved is still kept, in its tidied textual form.
    if (error) found = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), found) == folders.end()) folders.push_back(found);
}

// Compares whole path parts, so "/tmp/a/prog" is inside "/tmp" but "/tmpfiles/prog" is not. The
// folder itself does not count as inside.
bool inside(const fs::path& path, const fs::path& folder) {
    auto at = path.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++at) {
        if (part->empty()) continue;  // a trailing separator
        if (at == path.end() || *at != *part) return false;
    }
    return at != path.end();
}

}  // namespace

std::vector<fs::path> temporary_folders() {
    std::vector<fs::path> folders;
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) {
        if (const char* value = std::getenv(variable)) add_folder(folders, value);
    }
    for (const char* folder : system_temporary_folders) add_folder(folders, folder);
    return folders;
}

bool runs_from_temp_folder(const fs::path& program, const std::vector<fs::path>& folders) {
    if (program.empty()) return false;
    const fs::path normal = program.lexically_normal();
    return std::any_of(folders.begin(), folders.end(),
                       [&](const fs::path& folder) { return inside(normal, folder.lexically_normal()); });
}

}  // namespace harvel::app
