#pragma once
// The remote's folder in the data folder holds a private key and token
// digests: it is made, and kept, 0700.

#include <expected>
#include <filesystem>
#include <string>

namespace harvel::remote {

// Creates the folder and its missing parents and narrows the folder itself
// to its owner; the system's text when it cannot.
std::expected<void, std::string> make_remote_folder(const std::filesystem::path& folder);

}  // namespace harvel::remote
