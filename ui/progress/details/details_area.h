#pragma once
// The progress window's lower half, shown while its details are on: for an
// ordinary download the segment map (where each connection started and how
// far it got) over the scrolling connections table; for a torrent its five
// pages over its view, which say "Shown while the torrent is downloading."
// while there is none.

#include <span>

#include "app/progress/progress_window.h"
#include "engine/download.h"
#include "model/records/item.h"
#include "torrent/view/torrent_view.h"
#include "ui/memory/interaction/area.h"
#include "ui/progress/details/segment_columns.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

void details_area(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const engine::DownloadSnapshot* snapshot, std::span<const ShownSegment> segments,
                  const torrent::TorrentView* view, memory::Point origin);

}  // namespace harvel::ui::progress
