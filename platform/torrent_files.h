#pragma once
// Whether this program is the desktop's handler for torrents, as the
// settings settle their torrent choice once. There is no installer on
// Linux, so it never leaves a choice behind; "opens .torrent files" means
// the MIME-apps lists name our desktop file first for
// application/x-bittorrent, as `xdg-mime query default` reads them.

#include <optional>
#include <string_view>

#include "platform/default_browser.h"

namespace harvel::platform {

inline constexpr std::string_view own_desktop_id = "harvel.desktop";
inline constexpr std::string_view torrent_mime_type = "application/x-bittorrent";

// The installer's choice: none, always.
std::optional<bool> install_torrents_choice();

bool opens_torrent_files(const XdgFolders& folders);

}  // namespace harvel::platform
