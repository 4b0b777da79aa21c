#pragma once
// "Torrent settings" ("torrent-settings"): sharing after finishing with its
// ratio and time goals, the handler for magnet links and .torrent files,
// how the session meets peers (incoming connections and their port, UPnP,
// the DHT, local peers, the SOCKS5 proxy, enabled only once Options names
// one), the engine's stop when idle, the upload limit and the blocklist.
// The number boxes are cleaned after every frame's editing; OK and plain
// Enter hand the form's values over, Cancel and Escape close.

#include "app/dialogs/torrent_settings_form.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent torrent_settings_size{470, 492};

DialogStep<app::TorrentSettingsResult> torrent_settings_window(DialogOwner& owner, app::TorrentSettingsForm& form);
DialogStep<app::TorrentSettingsResult> torrent_settings_body(memory::WidgetUi& ui, app::TorrentSettingsForm& form,
                                                             memory::Point origin);

}  // namespace harvel::ui::dialogs
