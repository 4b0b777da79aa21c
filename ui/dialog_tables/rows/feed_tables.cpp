// The feed dialog's table rows; see feed_tables.h.

#include "ui/dialog_tables/rows/feed_tables.h"

#include "i18n/bidi.h"
#include "model/display_texts.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialog_tables::rssdlg {

// Draws the feed dialog's five tables by giving the shared row list a row count, a row height and
// a painter that fills one row at a time. Feed names, titles and rule names come from the caller's
// lists, which are only read here, while selection lives in the caller's table state. A painter
// draws the row's parts, then stores plain text in the row's label. Clicks on a rule's feed boxes
// leave through an out parameter, and everything else comes back in the returned outcome for the
// reaction functions to apply.
std::string feed_row_text(const model::rss::Feed& feed, bool fetching) {
    std::string text(model::rss::display_name(feed));
    if (fetching) text += " \u2026";
    return text;
}

// The text in each FeedRow is ready to draw, so the fetching mark must already be in it when the
// rows are built.
table::RowListOutput feeds_table(memory::WidgetUi& ui, const memory::Rect& rect, const std::vector<FeedRow>& rows,
                                 table::RowListState& state) {
    return table::winui::row_list(ui, "rss-feeds", rect, rows.size(), 20, state, [&](table::RowContext& row) {
        const FeedRow& feed = rows[row.row];
        const float left = row.rect.x0;
        const float top = row.rect.y0;
        rows::file_type_icon(row.painter, rows::type_icon_key("rss"), left + 4, top + 2);
        // Selection wins over the error colour: a failed feed turns to the ordinary row colour
        // while selected, so its text suits the selected row's background.
        const theme::Colour colour =
            feed.error && !row.selected ? theme::active_palette().error : row.text_colour;
        rows::cell(row.ui, left + 26, top + 14, i18n::isolate_auto(feed.text), colour, row.rect.x1 - 4, "rss-feed-name", row.row);
        // The label takes the text without the bidi isolation that is added only for drawing.
        row.label = feed.text;
    });
}

table::RowListOutput articles_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                    const std::vector<model::rss::Article>& articles, table::RowListState& state) {
    return table::winui::row_list(ui, "rss-articles", rect, articles.size(), 20, state, [&](table::RowContext& row) {
        const model::rss::Article& article = articles[row.row];
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        // An article without a torrent link gets the web page icon, matching the reaction that
        // finds nothing to download for it.
        const std::string extension = article.torrent.empty() ? "html" : "torrent";
        rows::file_type_icon(row.painter, rows::type_icon_key(extension), left + 4, top + 2);
        // Stays 0 for an article of unknown size, so the title may then run up to 16 short of the
        // row's right edge.
        float size_width = 0;
        if (article.size) {
            size_width = rows::right_text(row.ui, right - 5, top + 14, model::size_text(*article.size), row.text_colour);
        }
        // The size has to be drawn first because its width limits the title. With the right edge
        // at 400 and a size 50 wide, the title must end by 334, while the size ends at 395.
        rows::cell(row.ui, left + 26, top + 14, i18n::isolate_auto(article.title), row.text_colour, right - 16 - size_width,
                   "rss-article-title", row.row);
        row.label = article.title;
    });
}

table::RowListOutput rule_feeds_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                      const std::vector<RuleFeedRow>& rows, table::RowListState& state,
                                      std::optional<std::uint64_t>& toggled) {
    return table::winui::row_list(ui, "rss-rule-feeds", rect, rows.size(), 17, state, [&](table::RowContext& row) {
        const RuleFeedRow& feed = rows[row.row];
        const float left = row.rect.x0;
        const float top = row.rect.y0;
        // A local copy, since the rows are const: the tick itself changes only when the caller
        // acts on `toggled` and builds the rows anew.
        bool ticked = feed.ticked;
        if (buttons::winui::row_check(row.ui, row.painter, left + 5, top + 2, ticked, feed.name,
                                      rows::row_key("rss-feed", row.row))) {
            // This is the row's position, not the feed's id; rule_feeds_reaction takes the ids as
            // a list alongside it. Without a click `toggled` is left as it was.
            toggled = row.row;
        }
        rows::cell(row.ui, left + 23, top + 12, i18n::isolate_auto(feed.name), row.text_colour, row.rect.x1 - 4, "rss-rule-feed",
                   row.row);
        row.label = feed.name;
    });
}

table::RowListOutput rules_table(memory::WidgetUi& ui, const memory::Rect& rect, const std::vector<RuleRow>& rows,
                                 table::RowListState& state) {
    return table::winui::row_list(ui, "rss-rules", rect, rows.size(), 20, state, [&](table::RowContext& row) {
        const RuleRow& rule = rows[row.row];
        // Muted marks a rule that is off, but only while unselected; a selected row keeps the
        // table's own text colour.
        const theme::Colour colour =
            !rule.enabled && !row.selected ? theme::active_palette().text_muted : row.text_colour;
        rows::cell(row.ui, row.rect.x0 + 6, row.rect.y0 + 14, i18n::isolate_auto(rule.name), colour, row.rect.x1 - 4, "rss-rule",
                   row.row);
        row.label = rule.name;
    });
}

table::RowListOutput rule_matches_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                        const std::vector<MatchRow>& rows, table::RowListState& state) {
    return table::winui::row_list(ui, "rss-preview", rect, rows.size(), 17, state, [&](table::RowContext& row) {
        const MatchRow& match = rows[row.row];
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        rows::file_type_icon(row.painter, rows::type_icon_key("torrent"), left + 4, top);
        // Drawn before the title for its width: a feed name 80 wide in a row ending at 500 leaves
        // the title room up to 404.
        const float feed_width =
            rows::right_text(row.ui, right - 5, top + 12, i18n::isolate_auto(match.feed),
                             theme::active_palette().text_muted);
        rows::cell(row.ui, left + 24, top + 12, i18n::isolate_auto(match.article.title), row.text_colour, right - 16 - feed_width,
                   "rss-match", row.row);
        row.label = match.article.title;
    });
}

}  // namespace harvel::ui::dialog_tables::rssdlg
