#pragma once
// A torrent row's details under its page strip: the pieces bar and the
// chosen page (Files as the "Torrent files" window's tree with its boxes
// and folds, Peers, Trackers, Pieces with its legend and grid, General),
// the others each a torrent data table over the torrent's view; without a
// view every page is the empty "t-none" table saying "Shown while the
// torrent is downloading.". A tick leaves the new selection in the
// window's `pending_files`; the tree goes on showing the view's selection
// until the torrent applied it.

#include <cstdint>

#include "app/progress/progress_window.h"
#include "model/records/item.h"
#include "torrent/view/torrent_view.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

enum class TorrentPage : std::uint8_t { files, peers, trackers, pieces, general };

// `view` none: the torrent is not downloading (or not known to the
// torrent session).
void torrent_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const torrent::TorrentView* view, TorrentPage page, memory::Point origin);

}  // namespace harvel::ui::progress
