#pragma once
// The desktop's Trash (the freedesktop.org Trash layout) through GIO,
// where the user can take a file back from. GIO moves a local file into
// $XDG_DATA_HOME/Trash, or into .Trash-$UID at the top of another mount,
// and writes the .trashinfo beside it; no gvfs daemon is needed for that.

#include <filesystem>
#include <span>

namespace harvel::platform {

// Each path, made absolute first, is trashed in order; a path that does
// not go does not stop the others. True only when every one went (an
// empty list included). Blocks on the disk: never on the window thread.
bool move_to_trash(std::span<const std::filesystem::path> paths);

}  // namespace harvel::platform
