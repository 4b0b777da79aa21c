#pragma once
// The torrent choice settled once per run while it is still unset: an older
// file's choice wins, then the installer's (or none, in an off-screen test
// run), then whether the desktop opens .torrent files with this program
// now. Off-screen runs and portable copies skip the installer's choice;
// an off-screen run then settles off, so a test never asks the desktop.

#include "model/settings/settings.h"
#include "platform/default_browser.h"

namespace harvel::model {

struct TorrentHandlerRun {
    bool offscreen = false;  // QRV_OFFSCREEN
    bool portable = false;   // a writable data folder beside the program
};

// True when it settled the choice, which marks the list for saving; logs
// the settled value.
bool settle_torrent_handler(Settings& settings, const TorrentHandlerRun& run, const platform::XdgFolders& folders);

}  // namespace harvel::model
