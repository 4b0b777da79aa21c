// The numbered search, a name first shortened to fit the folder's path
// limit, and the one case where an existing file may simply be replaced.

#include "engine/naming/destination.h"

#include <string>
#include <system_error>

#include "engine/naming/destination_claim.h"
#include "engine/naming/detail/inside_folder.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::engine {
namespace {

// Any entry counts, a dangling link too: replacing it later would be a
// surprise. An error reading the folder counts as free; creating the file
// then reports the real problem.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// A download writes its part file and its sidecar beside the destination:
// a name whose pair is taken (another download's, a user's file, a link)
// would have that overwritten, and later removed.
bool pair_taken(const std::filesystem::path& path) {
    return entry_exists(part_path(path)) || entry_exists(state_path(path));
}

bool is_free(const std::filesystem::path& path) {
    return !entry_exists(path) && !pair_taken(path) && !is_destination_claimed(path);
}

std::string fitted_name(const std::filesystem::path& folder, const std::string& safe_name) {
    return sanitize_file_name_in(folder, safe_name).value_or(safe_name);
}

// `name` is already sanitised.
std::filesystem::path numbered_search(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path candidate = detail::join_inside(folder, name);
    if (is_free(candidate)) return candidate;
    const auto [stem, extension] = split_extension(name);
    for (unsigned long long n = 1;; ++n) {
        const std::string numbered =
            std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
        candidate = detail::join_inside(folder, numbered);
        if (is_free(candidate)) return candidate;
    }
}

}  // namespace

std::filesystem::path destination_in(const std::filesystem::path& folder, std::string_view name) {
    return detail::join_inside(folder, fitted_name(folder, sanitize_file_name(name)));
}

std::filesystem::path free_destination(const std::filesystem::path& folder, std::string_view name) {
    return numbered_search(folder, fitted_name(folder, sanitize_file_name(name)));
}

std::filesystem::path free_numbered_destination(const std::filesystem::path& folder,
                                                std::string_view name) {
    return numbered_search(folder, sanitize_file_name(name));
}

std::filesystem::path replaceable_destination(const std::filesystem::path& folder,
                                              std::string_view name) {
    const std::string safe = sanitize_file_name(name);
    const std::filesystem::path candidate = detail::join_inside(folder, safe);
    std::error_code error;
    const bool is_folder = std::filesystem::is_directory(candidate, error);
    if (!is_folder && !pair_taken(candidate) && !is_destination_claimed(candidate)) {
        return candidate;
    }
    return numbered_search(folder, safe);
}

}  // namespace harvel::engine
