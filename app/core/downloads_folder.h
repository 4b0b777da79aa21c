#pragma once
// The default download folder: the user's Downloads folder as the desktop
// names it, else "Downloads" in the home folder, else the working folder.

#include <filesystem>

namespace harvel::app {

std::filesystem::path default_downloads_folder();

}  // namespace harvel::app
