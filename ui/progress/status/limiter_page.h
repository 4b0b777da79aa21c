#pragma once
// The progress window's "Speed Limiter" page: the download's own limit in
// KBytes/sec with its remember box and, for a torrent, the upload limit.
// A change is left in the window's pending limits, handed over by the
// window; the page never calls the engine.

#include <cstdint>
#include <optional>

#include "app/core/row_texts.h"
#include "app/progress/progress_window.h"
#include "model/records/item.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

// `live_limit`: the limit the window put on the running download.
void limiter_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const app::RowLive& live, std::optional<std::uint64_t> live_limit, memory::Point origin);

}  // namespace harvel::ui::progress
