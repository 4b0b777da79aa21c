#pragma once
// "RSS feeds" ("rss"): the feeds with their articles, the check interval,
// and the download rules with their live check and preview, on the two
// tabs of the feeds shell. Both panels edit the App's feed store in place
// and answer at most one outcome a frame for the App to apply; the
// decisions they draw are app/feeds/.

#include <cstdint>
#include <optional>
#include <set>

#include "app/feeds/rss_dialog.h"
#include "model/feeds/feed_records.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/feeds/rule_preview.h"
#include "ui/table/row_list.h"

namespace harvel::ui::feeds {

using app::feeds::RssDialog;
using app::feeds::RssOutcome;

// What the window keeps between frames beside the App's state: the
// tables' scrolling and the preview; gone when the window closes.
struct PanelMemory {
    table::RowListState feeds;
    table::RowListState articles;
    table::RowListState rules;
    table::RowListState rule_feeds;
    table::RowListState preview;
    RulePreview taken;
};

std::optional<RssOutcome> feeds_panel(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                      model::rss::Store& store, const std::set<std::uint64_t>& fetching,
                                      PanelMemory& kept);
std::optional<RssOutcome> rules_panel(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                      model::rss::Store& store, PanelMemory& kept);

struct RssFrame {
    bool closed = false;
    std::optional<RssOutcome> outcome;
};
RssFrame rss_window(dialogs::DialogOwner& owner, RssDialog& dialog, model::rss::Store& store,
                    const std::set<std::uint64_t>& fetching);

}  // namespace harvel::ui::feeds
