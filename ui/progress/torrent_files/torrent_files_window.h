#pragma once
// "Torrent files": a torrent row's files as the add-torrent dialog's tree,
// with their sizes and how far each file and folder has come (or
// "Skipped"), under the heading with their count and total size. Ticking
// and unticking files or folders, or "Select all", leaves the new choice
// in the view for the App; at least one file stays chosen. A finished
// download's file opens on a double click or "Open" (one file only);
// "Open folder" shows the row's folder. One window per row
// ("torrent-files-" and its id).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/torrents/torrent_files_view.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::progress {

inline constexpr dialogs::Extent torrent_files_size{548, 430};
// The tree's frame; its rows start under the header, 17 points each.
inline constexpr float torrent_files_tree_top = 36;
inline constexpr float torrent_files_tree_bottom = 320;
inline constexpr float torrent_files_rows_top = torrent_files_tree_top + 21;

// One frame's outcome: 0 stay open, 2 close; what to open on the desktop.
struct TorrentFilesFrame {
    std::uint8_t result = 0;
    std::optional<std::filesystem::path> open_file;
    std::optional<std::filesystem::path> show_folder;
};

std::string torrent_files_window_id(std::uint64_t id);

TorrentFilesFrame torrent_files_body(memory::WidgetUi& ui, app::TorrentFilesView& view, memory::Point origin);
// The body in its window; the opening is started on its named thread.
std::uint8_t torrent_files_window(dialogs::DialogOwner& owner, app::TorrentFilesView& view);

// Row 34 of the dialogs' order: a list just read opens the window; a
// choice goes to `App::choose_torrent_files`; a close drops the view.
void show_torrent_files(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::progress
