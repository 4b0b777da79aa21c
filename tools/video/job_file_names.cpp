/*
 * Proposes the first free name by asking the file system about the plain name and then the
 * numbered ones.
 */
#include "tools/video/job_file_names.h"

#include <system_error>

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// An entry whose information cannot be read counts as free.
bool taken(const fs::path& path) {
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is gone still takes its
    // name.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

fs::path named(const fs::path& folder, std::string_view stem, std::string_view ext) {
    // Joined as text, so "Part 1.5" keeps its ".5", which replace_extension would cut.
    return folder / (std::string(stem) + "." + std::string(ext));
}

}  // namespace

std::optional<fs::path> free_output_name(const fs::path& folder, std::string_view stem, std::string_view ext) {
    if (fs::path plain = named(folder, stem, ext); !taken(plain)) return plain;
    for (int n = 2; n <= 99; ++n) {
        if (fs::path numbered = folder / (std::string(stem) + " (" + std::to_string(n) + ")." + std::string(ext)); !taken(numbered)) return numbered;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
