#pragma once
// Where `get` saves, settled before anything is stored or shown: the
// output as an absolute path; a folder when it names one or ends in a slash
// (the file's name then comes from the server), otherwise the file's own
// path. A folder that cannot take the file is refused here, with a text
// that names the path and what is wrong with it.

#include <expected>
#include <filesystem>
#include <string>

#include "engine/download.h"

namespace harvel::cli {

// `path` against the working folder; "." parts dropped, ".." kept (a link
// before it decides where it leads), a trailing slash kept.
std::filesystem::path absolute_path(const std::filesystem::path& path);

// The error says the folder, or the first missing folder above the file,
// "does not exist and cannot be made", "is not writable", or that a part
// of the path "is not a folder".
std::expected<engine::Destination, std::string> output_destination(
    const std::filesystem::path& output);

}  // namespace harvel::cli
