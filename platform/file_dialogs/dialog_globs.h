#pragma once
// The small translations between a dialog's request and the services that
// show it: an extension as a glob that matches in any case (the services
// match globs case by case, and FILE.TXT is a text file too), and a chosen
// file:// URI back to a path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform {

// "txt" gives "*.[tT][xX][tT]"; "*" stays "*".
std::string extension_glob(std::string_view extension);

// A file:// URI on this computer, percent-decoded; none for any other URI.
std::optional<std::filesystem::path> file_uri_path(std::string_view uri);

}  // namespace harvel::platform
