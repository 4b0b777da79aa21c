#pragma once
// The desktop's icon for a file type: GIO's content type of "file.EXT"
// (inode/directory for folders) and the icon names GIO gives it, found in
// the desktop's icon theme (icon_theme.h). The file's bytes are the
// answer; the caller's decoder turns them into pixels. Also the type's
// description for the properties window. Blocks on the disk: the
// file-icon worker's, one lookup at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/file_icon_key.h"

namespace harvel::platform {

struct SystemIconFile {
    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
};

// The theme the desktop names ("icon-theme" of the portal's
// org.gnome.desktop.interface), else "Adwaita". Asks the session bus.
std::string desktop_icon_theme();

// GIO's icon names for the key, best first; an open folder asks
// "folder-open" before the folder's names.
std::vector<std::string> content_icon_names(const FileIconKey& key);

// The icon file for the key at `size` pixels in `theme`'s chain; none
// when QRV_SYSTEM_ICONS is "0" or two lookups find nothing. Lookups are
// serialised process-wide.
std::optional<SystemIconFile> system_icon_file(const FileIconKey& key, int size, std::string_view theme);

// GIO's description of the type of `file_name` ("Zip archive"); none when
// GIO has none or only an empty one.
std::optional<std::string> file_type_name(std::string_view file_name);

}  // namespace harvel::platform
