#pragma once
// A gallery's files come with paths gallery-dl chose from the site's names,
// so each is checked before anything is written: lexically normal, inside
// the gallery's folder, and no symbolic link on the way there.

#include <filesystem>

namespace harvel::tools::pieces {

// True when `path` lies in `folder` (or a folder below it, made as needed)
// with no "." or ".." component and no symbolic link from the folder down,
// the file itself included.
bool inside_gallery_folder(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace harvel::tools::pieces
