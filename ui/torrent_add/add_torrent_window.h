#pragma once
// "Add torrent": the entry (a magnet link, a .torrent file or its web
// address) and its look-up with a spinner, the stage, the sources tried and
// advice after 30 s; then the torrent's files as a tree with three-state
// checks, the folder, the rename row and the download order. "Download
// Now" and "Later" go through the folder check and the files-already-there
// question before the App adds the row. The body is a function of the
// App's `AddTorrentDialog` and the frame's input (0 open, 1 confirmed,
// 2 cancelled); the window shows it in row 35 of the dialogs' order.

#include <cstdint>
#include <optional>

#include "app/dialogs/add_torrent_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::torrent_add {

inline constexpr dialogs::Extent add_torrent_size{600, 488};
// On a low screen the files tree gives up to this much of its height.
inline constexpr float add_torrent_give = 150;

// What the body reads beside the state: the time of this frame (the
// seconds counter, the advice), what starts a look-up, and the free room
// on the folder's disk as last measured (none until it is).
struct AddTorrentFrame {
    app::AddTorrentDialog::Instant now;
    app::LookupSpawn spawn;
    std::optional<std::uint64_t> free_bytes{};
};

std::uint8_t add_torrent_body(memory::WidgetUi& ui, app::AddTorrentDialog& dialog, memory::Point origin,
                              const AddTorrentFrame& frame);

// Row 35: the answers taken, the window drawn and its confirmation checked
// and added, or the next waiting link opened after a frame without it.
void show_add_torrent(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::torrent_add
