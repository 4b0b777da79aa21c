#pragma once
// The download folders the program names itself: its downloads folder and
// each category's folder under it (…/Downloads, …/Downloads/Torrents,
// …/Downloads/Video). A start into one of them that is not there yet makes
// it without asking; a folder the user named is asked about.

#include <filesystem>

namespace harvel::app::launch {

// The downloads folder in force (the desktop's, or --downloads'), set once
// the program has it.
void set_own_downloads_folder(std::filesystem::path folder);
// Whether `folder` is the downloads folder or a category's folder under it.
bool is_own_download_folder(const std::filesystem::path& folder);

}  // namespace harvel::app::launch
