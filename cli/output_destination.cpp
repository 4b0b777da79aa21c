#include "cli/output_destination.h"

#include <system_error>

namespace harvel::cli {

namespace fs = std::filesystem;

fs::path absolute_path(const fs::path& path) {
    fs::path whole = path;
    if (path.is_relative()) {
        std::error_code error;
        const fs::path here = fs::current_path(error);
        if (!error) whole = here / path;
    }
    fs::path tidy = whole.root_path();
    for (const fs::path& part : whole.relative_path()) {
        if (part != ".") tidy /= part;
    }
    return tidy;
}

engine::Destination output_destination(const fs::path& output) {
    const fs::path path = absolute_path(output);
    std::error_code error;
    if (fs::is_directory(path, error)) return engine::Destination{engine::Destination::Folder{path}};
    return engine::Destination{engine::Destination::ExactFile{path}};
}

}  // namespace harvel::cli
