// The "Feeds" tab: the address box with "Add feed", the feeds and the
// selected feed's articles, Refresh, Remove and "Download...", the status
// line and the check interval.

#include <algorithm>
#include <cmath>

#include "app/feeds/feeds_panel_steps.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/feed_tables.h"
#include "ui/dialogs/feeds_shell/feeds_shell.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/feeds/rss_window.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::feeds {
namespace {

using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;
namespace rssdlg = dialog_tables::rssdlg;

// "Add feed" is this wide, widened to its translated caption up to the
// most; its right edge stays at the tables' right edge.
constexpr float add_feed_least = 120;
constexpr float add_feed_most = 200;
constexpr float feeds_right = 740;
// Added to the caption's width before the limits apply.
constexpr float caption_margins = 24;
// The address box, why an address was refused on the line under it, and
// the tables below that line.
constexpr float address_left = 140;
constexpr float address_bottom = 64;
constexpr float refusal_baseline = 78;
constexpr float tables_top = 88;

// The callers also pass a pointer to the selected feed: null converts to false and gives a
// disabled button.
ButtonKind enabled_kind(bool enabled) { return enabled ? ButtonKind::normal : ButtonKind::disabled; }

// Measures the translated caption without its access-key mark. A caption of 70.3 points gives 95
// and is raised to 120, one of 130.2 gives 155, and one of 190 gives 214 and is cut to 200.
float add_feed_width(memory::WidgetUi& ui) {
    const std::string shown = buttons::winui::split_button_caption(i18n::tr("&Add feed")).text;
    return std::clamp(std::ceil(memory::winui::body_text_width(ui, shown) + caption_margins), add_feed_least,
                      add_feed_most);
}

std::optional<RssOutcome> address_row(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                      model::rss::Store& store) {
    const theme::Palette& palette = theme::active_palette();
    const float button_left = feeds_right - add_feed_width(ui);
    // The box ends 10 points before the button, so a wider translated button takes its room from
    // the box and the row keeps its right edge.
    const widgets::Rect box = design_rect(origin, address_left, 42, button_left - 10, address_bottom);
    // The box has the focus once each time the window opens.
    const memory::UiId focus_given = memory::child_id(edit::winui::edit_box_id(ui, box), "focus-given");
    if (!ui.store().get<memory::Flag>(focus_given)) {
        memory::ui_memory::request_focus(ui, edit::winui::edit_box_id(ui, box));
        ui.store().put(focus_given, memory::Flag{true});
    }
    const auto field = edit::winui::edit_box_padded(ui, box, dialog.address, true, false);
    edit::winui::field_label(ui, field.id, origin.x + 22, origin.y + 57, "&Feed address:", palette.text);
    const bool add = text_button(ui, design_rect(origin, button_left, 42, feeds_right, 64), "&Add feed",
                                 ButtonKind::normal, false)
                         .clicked;
    // Enter adds the feed while the box has the focus; elsewhere in the tab it must not, since the
    // typed address may be unfinished.
    const bool entered = field.focused && memory::ui_input::plain_enter_pressed(ui.input());
    std::optional<RssOutcome> outcome;
    if (add || entered) outcome = app::feeds::add_typed_feed(dialog, store);
    // Looked at after the attempt above, so a refusal shows in the same frame as the press that
    // caused it.
    if (dialog.error) {
        text_widgets::winui::elided_label(ui, origin.x + address_left + 2, origin.y + refusal_baseline, *dialog.error,
                                          palette.error, origin.x + feeds_right,
                                          text_widgets::WidgetKey("rss-address-refusal"));
    }
    return outcome;
}

// The feeds table with Refresh and Remove; Delete in the table and Remove
// take the selected feed out.
std::optional<RssOutcome> feeds_list(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                     model::rss::Store& store, const std::set<std::uint64_t>& fetching,
                                     PanelMemory& kept, float lift) {
    // The table's bottom edge and the buttons under it both move up by the lift, which keeps the
    // gap of 8 points between 406 and 414.
    const memory::Point low{origin.x, origin.y - lift};
    // Built anew in each frame in the store's order, so a selected row's number is also the feed's
    // index in the store.
    std::vector<rssdlg::FeedRow> rows;
    rows.reserve(store.feeds.size());
    for (const model::rss::Feed& feed : store.feeds) {
        rows.push_back({rssdlg::feed_row_text(feed, fetching.contains(feed.id)), feed.error.has_value()});
    }
    kept.feeds.label = i18n::tr("Feeds");
    table::RowListOutput out = rssdlg::feeds_table(ui, design_rect(origin, 22, tables_top, 252, 406 - lift), rows, kept.feeds);
    // Points into the store's list, so it must not be used after the reaction below, which can
    // take a feed out.
    const model::rss::Feed* chosen = kept.feeds.selected && *kept.feeds.selected < store.feeds.size()
                                         ? &store.feeds[*kept.feeds.selected]
                                         : nullptr;
    std::optional<RssOutcome> outcome;
    if (text_button(ui, design_rect(low, 22, 414, 134, 435), "&Refresh", enabled_kind(chosen), false).clicked &&
        chosen) {
        outcome = app::feeds::FetchFeeds{{chosen->id}};
    }
    if (text_button(ui, design_rect(low, 140, 414, 252, 435), "Re&move", enabled_kind(chosen), false).clicked &&
        chosen) {
        // Handed on as if Delete had been pressed in the table, so both ways of removing run
        // through one reaction.
        out.delete_pressed = kept.feeds.selected;
    }
    // The reaction doesn't say whether it removed a feed; a changed count does. Saving then takes
    // the place of a refresh asked for in the same frame, whose feed may be the one removed.
    const std::size_t before = store.feeds.size();
    rssdlg::feeds_reaction(store, kept.feeds, kept.articles, out);
    if (store.feeds.size() != before) outcome = app::feeds::SaveFeeds{};
    // Written back after the reaction, because a removal can change the selection. The articles
    // list reads the feed from the dialog later in this frame, and the next frame starts from it.
    dialog.feed_sel = kept.feeds.selected;
    dialog.article_sel = kept.articles.selected;
    return outcome;
}

std::optional<RssOutcome> articles_list(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                        const model::rss::Store& store, PanelMemory& kept, float lift) {
    // Stands in for the articles when no feed is selected. It is const like the feed's own list,
    // so the choice below binds a reference and copies nothing.
    const std::vector<model::rss::Article> none;
    const model::rss::Feed* feed = app::feeds::selected_feed(dialog, store);
    const std::vector<model::rss::Article>& articles = feed ? feed->articles : none;
    kept.articles.label = i18n::tr("Articles");
    const table::RowListOutput out =
        rssdlg::articles_table(ui, design_rect(origin, 264, tables_top, 740, 406 - lift), articles, kept.articles);
    // Must come before the article is looked up, or a row clicked in this frame would leave the
    // button judging the row before it.
    dialog.article_sel = kept.articles.selected;
    const model::rss::Article* article = app::feeds::selected_article(dialog, store);
    // An article without a torrent link can be selected but not downloaded.
    const bool can = article && !article->torrent.empty();
    const auto download =
        text_button(ui, design_rect({origin.x, origin.y - lift}, 628, 414, 740, 435), "&Download...", enabled_kind(can), false);
    // The tip explains a button that is off despite a selection; with no article selected there is
    // nothing to explain.
    memory::tr_hover(ui, download, article && !can, "Feeds download torrents only: this article links none");
    const bool clicked = download.clicked;
    std::optional<std::uint64_t> button_row;
    // The row is set for a press that may act; otherwise the table's own output alone decides
    // whether an article is downloaded.
    if (clicked && can) button_row = dialog.article_sel;
    if (auto link = rssdlg::article_to_download(articles, button_row, out)) return app::feeds::DownloadArticle{*link};
    return std::nullopt;
}

// The caller passes an origin that is already lifted, so the line stays level with the buttons. It
// is cut at 620, 8 points before "Download..." begins.
void status_line(const RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                 const model::rss::Store& store) {
    const theme::Palette& palette = theme::active_palette();
    const app::feeds::StatusLine line = app::feeds::feeds_status_line(dialog, store);
    const theme::Colour colour = line.tone == app::feeds::LineTone::error ? palette.error : palette.text_muted;
    text_widgets::winui::elided_label(ui, origin.x + 264, origin.y + 429, line.text, colour, origin.x + 620,
                                      text_widgets::WidgetKey("rss"));
}

// Four digits, as the feeds' step keeps.
constexpr std::uint64_t most_minutes = 9999;

// Places the box after the translated label: a label of 101.4 points puts it at 22 + 102 + 6 =
// 130, its end at 174 and "minutes" at 180. The result tells the caller that the interval changed
// and is to be saved.
bool interval_row(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin, model::rss::Store& store) {
    const theme::Palette& palette = theme::active_palette();
    constexpr std::string_view every = "Check feeds &every";
    const float box = 22 + std::ceil(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(every)).text)) + 6;
    // A number box: the interface's digits, as every number box shows.
    const auto minutes = choice::winui::number_box(ui, design_rect(origin, box, 467, box + 44, 489), dialog.minutes,
                                                   model::rss::least_fetch_minutes, most_minutes, true);
    // Drawn after the box, since the label needs the box's id to lead its access key there.
    edit::winui::field_label(ui, minutes.id, origin.x + 22, origin.y + 482, every, palette.text);
    memory::winui::label(ui, origin.x + box + 50, origin.y + 482, i18n::tr("minutes"), palette.text);
    return app::feeds::take_typed_interval(dialog, store);
}

}  // namespace

std::optional<RssOutcome> feeds_panel(RssDialog& dialog, memory::WidgetUi& ui, memory::Point origin,
                                      model::rss::Store& store, const std::set<std::uint64_t>& fetching,
                                      PanelMemory& kept) {
    // A later step's outcome replaces an earlier one's.
    std::optional<RssOutcome> outcome = address_row(dialog, ui, origin, store);
    // The App's state rules the tables; a row past the list is no selection.
    const auto within = [](std::optional<std::size_t> row, std::size_t rows) -> std::optional<std::uint64_t> {
        // With three feeds, row 2 is kept and row 3 becomes no selection, as can happen when the
        // list got shorter since the row was chosen.
        if (!row || *row >= rows) return std::nullopt;
        return *row;
    };
    kept.feeds.selected = within(dialog.feed_sel, store.feeds.size());
    const model::rss::Feed* feed = app::feeds::selected_feed(dialog, store);
    // Without a selected feed the count is 0, so no article can stay selected either.
    kept.articles.selected = within(dialog.article_sel, feed ? feed->articles.size() : 0);
    // In a low window the lists give up height; what is under them moves up.
    const float lift = dialogs::feeds_lift(ui);
    if (auto listed = feeds_list(dialog, ui, origin, store, fetching, kept, lift)) outcome = std::move(listed);
    if (auto download = articles_list(dialog, ui, origin, store, kept, lift)) outcome = std::move(download);
    const memory::Point low{origin.x, origin.y - lift};
    status_line(dialog, ui, low, store);
    // The row is called first in the condition so that it is drawn in each frame; behind the test
    // of the outcome it would vanish whenever another step had one. A changed interval gives way
    // to an outcome that is already there.
    if (interval_row(dialog, ui, low, store) && !outcome) outcome = app::feeds::SaveFeeds{};
    return outcome;
}

}  // namespace harvel::ui::feeds
