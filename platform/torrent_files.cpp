/*
 * Asks for the default torrent handler and compares its desktop id with ours; no handler means
 * false.
 */
#include "platform/torrent_files.h"

namespace harvel::platform {

std::optional<bool> install_torrents_choice() { return std::nullopt; }

bool opens_torrent_files(const XdgFolders& folders) {
    const auto handler = default_handler(folders, torrent_mime_type);
    return handler && handler->desktop_id == own_desktop_id;
}

}  // namespace harvel::platform
