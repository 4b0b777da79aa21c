#pragma once
// The one way a folder is made inside the data folder (and for the other
// private places the programs keep): each missing folder of the path is
// made 0700 in turn, an existing one taken only when it is a folder, so a
// folder holding the user's torrents, sessions and records is never made
// readable by others, whichever part of the program makes it first.

#include <expected>
#include <filesystem>

#include "i18n/io_error.h"

namespace harvel::i18n {

// Creates the folder and its missing parents, each new one 0700; an error
// only when the folder is not there in the end.
std::expected<void, IoError> create_private_folders(const std::filesystem::path& folder);

}  // namespace harvel::i18n
