#pragma once
// A folder as the user typed it, made a path: relative folders are taken
// from the home folder, as the options dialog shows them.

#include <filesystem>
#include <string_view>

namespace harvel::model {

// Trimmed of white space; an absolute path kept; a relative one joined to
// $HOME (else the account's home folder), and left relative when neither
// is known. Never fails.
std::filesystem::path absolute_folder(std::string_view folder);

}  // namespace harvel::model
