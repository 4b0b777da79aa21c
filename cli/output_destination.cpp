#include "cli/output_destination.h"

#include <system_error>

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;

// "dl/", "dl/." and ".." say folder even while no such folder exists.
bool names_a_folder(const fs::path& output) {
    const std::string& text = output.native();
    if (text.ends_with('/')) return true;
    const fs::path last = output.filename();
    return last == "." || last == "..";
}

}  // namespace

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
    if (names_a_folder(output) || fs::is_directory(path, error)) {
        return engine::Destination{engine::Destination::Folder{path}};
    }
    return engine::Destination{engine::Destination::ExactFile{path}};
}

}  // namespace harvel::cli
