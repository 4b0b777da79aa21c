#pragma once
// The upper half of a progress window's content, drawn every frame: the
// tab strip with its "Hide tab" buttons and the "&Show hidden tabs" popup,
// the "Download status" page (address, values, server line, the Rename
// field), the bar and the button row (details, "Open in browser",
// Pause/Resume, Cancel). It writes only into the window's record; what the
// user decides leaves as the frame's action (`Pause`, `Start`, `Cancel`).
// Positions are points from the content's top-left corner, mirrored right
// to left by the widget layer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/row_texts.h"
#include "app/progress/progress_window.h"
#include "torrent/view/torrent_view.h"
#include "ui/memory/interaction/area.h"
#include "ui/progress/details/segment_columns.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

inline constexpr float content_width = 548;

struct ContentInputs {
    const model::Item& row;
    app::RowLive live;
    double shown_fraction = 0;  // the glide's, 0 without a known size
    std::optional<std::string> rename_block_reason;  // translated
    std::optional<std::uint64_t> live_limit;         // the limit the window put on the running download
    std::span<const ShownSegment> segments;          // as the glide shows them
    const torrent::TorrentView* torrent_view = nullptr;  // a torrent row's, none while it is not downloading
};

// What the page asked of the App besides the action.
struct ContentResult {
    app::progress::ProgressAction action;
    bool open_in_browser = false;
};

ContentResult progress_content(memory::WidgetUi& ui, app::progress::ProgressWindow& window,
                               const ContentInputs& inputs, memory::Point origin);

// The main pages shown, in strip order (0 "Download status", 1 "Speed
// Limiter", 2 "Options on completion"), and the one chosen.
std::vector<std::uint8_t> shown_pages(const app::progress::ProgressWindow& window);
std::uint8_t chosen_page(const app::progress::ProgressWindow& window);

// The value column of the rows sharing it (minimum 135): 6 points after
// the widest translated label that starts at x 33.
float shared_value_column(memory::WidgetUi& ui);

// The "Hide tab" button of pages 1 and 2: at (x + 401, y + 163), 96 × 21,
// widened to the left for a wider caption up to 190 points.
bool hide_tab_button(memory::WidgetUi& ui, float x, float y);

}  // namespace harvel::ui::progress
