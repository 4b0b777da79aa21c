/*
 * Decides whether a program sits in a folder that is likely to vanish. The program's path is first
 * resolved as far as it exists, then each folder name above it is tested against the archive
 * tools' patterns, and last the folder is compared with the temporary roots. The roots go through
 * the same resolving, since a link on one side only would hide a match. The overload without roots
 * gathers them afresh from the environment at each call.
 */
#include "ipc/browsers/temp_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "i18n/text_pieces.h"

namespace harvel::ipc {
namespace {

namespace fs = std::filesystem;

const char* const temporary_variables[] = {"TMP", "TEMP", "TMPDIR"};
const char* const system_temporary_folders[] = {"/tmp", "/var/tmp"};

// 7-Zip's folders: "7z", one of o, e or s, then at least four hex digits.
constexpr std::size_t seven_zip_least_digits = 4;


// The unsigned char parameter matters: the ctype tests are undefined for negative values. An empty
// text passes, so callers must rule it out themselves.
bool all_of(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

// Expects a name already in lower case. "7zo4a3f" has 3 + 4 = 7 characters and passes; "7zo4a3" is
// too short.
bool seven_zip_name(std::string_view name) {
    if (!name.starts_with("7z") || name.size() < 3 + seven_zip_least_digits) return false;
    if (name[2] != 'o' && name[2] != 'e' && name[2] != 's') return false;
    return all_of(name.substr(3), isxdigit);
}

bool zip_folder_name(std::string_view name) {
    if (!name.starts_with("temp") || !name.ends_with(".zip")) return false;
    const std::string_view rest = name.substr(4);
    const auto underscore = rest.find('_');
    // In "temp12_x.zip" the rest is "12_x.zip", the underscore is at 2 and "12" is tested. An
    // underscore at 0 means no digits, which `all_of` would accept.
    if (underscore == std::string_view::npos || underscore == 0) return false;
    return all_of(rest.substr(0, underscore), isdigit);
}

// `path` lies in `root`, whole component by whole component; a trailing
// separator's empty component is no component.
bool path_under(const fs::path& path, const fs::path& root) {
    // Comparing components keeps "/tmpfiles/a" out of "/tmp". A path equal to the root counts as
    // under it, and a root without components would hold every path.
    auto at = path.begin();
    for (const fs::path& part : root) {
        if (part.empty()) continue;
        if (at == path.end() || *at != part) return false;
        ++at;
    }
    return true;
}

}  // namespace

fs::path normalize_path(const fs::path& path) {
    std::vector<fs::path> rest;
    fs::path ancestor = path;
    // "/opt/app/" has an empty last component; dropping it lets the loop below climb from "app"
    // instead of stopping at once.
    if (!ancestor.has_filename() && ancestor.has_relative_path()) ancestor = ancestor.parent_path();
    while (true) {
        std::error_code error;
        fs::path canonical = fs::canonical(ancestor, error);
        if (!error) {
            // Names were gathered from the last one upward, so they go back in reverse: for
            // "/opt/x/y" with only "/opt" present, `rest` is y, x and the result ends in "x/y".
            for (auto part = rest.rbegin(); part != rest.rend(); ++part) canonical /= *part;
            return canonical;
        }
        // Nothing is left to strip at the root or at a single relative name, so the loop ends
        // here.
        if (!ancestor.has_parent_path() || !ancestor.has_filename() || ancestor.parent_path() == ancestor)
            return path;
        rest.push_back(ancestor.filename());
        ancestor = ancestor.parent_path();
    }
}

bool is_unpack_folder_name(std::string_view name) {
    // The folded copy serves the archive patterns, while ".mount_" is tested on the name as given,
    // so ".Mount_" does not count.
    const std::string folded = i18n::ascii_lower(name);
    return seven_zip_name(folded) || zip_folder_name(folded) || folded.starts_with("rar$") ||
           name.starts_with(".mount_");
}

std::vector<fs::path> temporary_roots() {
    std::vector<fs::path> roots;
    std::error_code error;
    if (fs::path system = fs::temp_directory_path(error); !error) roots.push_back(system);
    for (const char* variable : temporary_variables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') roots.emplace_back(value);
    }
    for (const char* folder : system_temporary_folders) roots.emplace_back(folder);
    // A relative root would depend on the working directory, and an empty one would match
    // everything in `path_under`. Duplicates stay; they only repeat a comparison.
    std::erase_if(roots, [](const fs::path& root) { return !root.is_absolute(); });
    return roots;
}

bool runs_from_temp_folder(const fs::path& program, const std::vector<fs::path>& roots) {
    if (program.empty()) return false;
    // Only the folders are judged: a program file that itself bears an unpack name does not count.
    const fs::path folder = normalize_path(program).parent_path();
    for (const fs::path& part : folder) {
        if (is_unpack_folder_name(part.native())) return true;
    }
    return std::any_of(roots.begin(), roots.end(),
                       [&](const fs::path& root) { return path_under(folder, normalize_path(root)); });
}

bool runs_from_temp_folder(const fs::path& program) { return runs_from_temp_folder(program, temporary_roots()); }

}  // namespace harvel::ipc
