#pragma once
// The list files this process could not read at start for any reason but
// their absence. Such a file may still hold the user's list (a disk that
// failed for a moment, a file another program holds), so this process never
// writes over it. Only a store whose user has put new content in the empty
// one that replaced it (the feeds) takes its path out again.

#include <filesystem>

namespace harvel::model::store {

void mark_unreadable_at_start(const std::filesystem::path& path);
bool unreadable_at_start(const std::filesystem::path& path);
void release_unreadable(const std::filesystem::path& path);

}  // namespace harvel::model::store
