#pragma once
// Where `get` saves, settled before anything is stored or shown: the
// output as an absolute path; a folder when it names one or ends in a slash
// (the file's name then comes from the server), otherwise the file's own
// path.

#include <filesystem>

#include "engine/download.h"

namespace harvel::cli {

// `path` against the working folder; "." parts dropped, ".." kept (a link
// before it decides where it leads), a trailing slash kept.
std::filesystem::path absolute_path(const std::filesystem::path& path);

engine::Destination output_destination(const std::filesystem::path& output);

}  // namespace harvel::cli
