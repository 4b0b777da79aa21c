#pragma once
// Where the running host program lies: the relay looks for `app-path` and
// `harvel` beside it, the registration writes its manifests there.

#include <expected>
#include <filesystem>
#include <string>

namespace harvel::nmhost {

// From /proc/self/exe; the system's text when it cannot be read.
std::expected<std::filesystem::path, std::string> program_path();
// Its folder; "no exe dir" when the path has none.
std::expected<std::filesystem::path, std::string> program_folder();

}  // namespace harvel::nmhost
