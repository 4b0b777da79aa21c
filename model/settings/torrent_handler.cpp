#include "model/settings/torrent_handler.h"

#include <optional>
#include <string>

#include "platform/keychain/sign_in_log.h"
#include "platform/torrent_files.h"

namespace harvel::model {

bool settle_torrent_handler(Settings& settings, const TorrentHandlerRun& run, const platform::XdgFolders& folders) {
    if (settings.torrent_handler) return false;
    std::optional<bool> installer;
    if (!run.offscreen && !run.portable) installer = platform::install_torrents_choice();
    if (settings.torrent_associations) {
        settings.torrent_handler = true;
    } else if (installer || run.offscreen) {
        settings.torrent_handler = installer.value_or(false);
    } else {
        settings.torrent_handler = platform::opens_torrent_files(folders);
    }
    platform::secrets::log_info(std::string("torrents: Open magnet links and .torrent files with Harvel settled ") +
                                (*settings.torrent_handler ? "on" : "off"));
    return true;
}

}  // namespace harvel::model
