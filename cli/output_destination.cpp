// Telling a folder from a file by the path alone or the disk, and the walk up
// to the nearest folder that exists, which must be a folder and writable.

#include "cli/output_destination.h"

#include <unistd.h>

#include <optional>
#include <system_error>

#include "cli/detail/first_letter.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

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

fs::path without_trailing_slash(fs::path path) {
    while (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
    return path;
}

bool is_missing(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// Why the file cannot be made in `folder`, which may be missing: the
// nearest folder that is there must be one, and writable when something
// is to be made in it.
std::optional<std::string> folder_problem(const fs::path& folder) {
    const fs::path wanted = without_trailing_slash(folder);
    fs::path existing = wanted;
    std::error_code error;
    fs::file_status status = fs::status(existing, error);
    while (!fs::exists(status)) {
        if (error && !is_missing(error)) {
            return i18n::format_named(
                i18n::tr("the folder {folder} cannot be reached ({error})"),
                {{"folder", existing.string()}, {"error", detail::lower_first(error.message())}});
        }
        if (!existing.has_relative_path()) return std::nullopt;
        existing = existing.parent_path();
        status = fs::status(existing, error);
    }
    if (!fs::is_directory(status))
        return i18n::format_named(i18n::tr("{path} is not a folder"),
                                  {{"path", existing.string()}});
    if (access(existing.c_str(), W_OK | X_OK) != 0) {
        if (existing == wanted)
            return i18n::format_named(i18n::tr("the folder {folder} is not writable"),
                                      {{"folder", existing.string()}});
        return i18n::format_named(i18n::tr("the folder {folder} does not exist and cannot be made: "
                                           "the folder {parent} is not writable"),
                                  {{"folder", wanted.string()}, {"parent", existing.string()}});
    }
    return std::nullopt;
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

std::expected<engine::Destination, std::string> output_destination(const fs::path& output) {
    const fs::path path = absolute_path(output);
    std::error_code error;
    const bool folder = names_a_folder(output) || fs::is_directory(path, error);
    if (auto problem = folder_problem(folder ? path : path.parent_path())) {
        return std::unexpected(std::move(*problem));
    }
    if (folder) return engine::Destination{engine::Destination::Folder{path}};
    return engine::Destination{engine::Destination::ExactFile{path}};
}

}  // namespace harvel::cli
