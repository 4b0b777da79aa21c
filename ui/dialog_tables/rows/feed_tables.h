#pragma once
// The feed dialog's tables: the feeds (error colour while unselected,
// " …" while fetching), the chosen feed's articles (torrent or page icon,
// size at the right), the feeds a rule reads (ticks), the rules (muted
// while off and unselected) and a rule's matches (the feed's name muted at
// the right).

#include <optional>
#include <string>
#include <vector>

#include "model/feeds/feed_records.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::rssdlg {

// The feeds list's text for a feed: its display name, " …" while fetched.
std::string feed_row_text(const model::rss::Feed& feed, bool fetching);

struct FeedRow {
    std::string text;  // feed_row_text
    bool error = false;
};
table::RowListOutput feeds_table(memory::WidgetUi& ui, const memory::Rect& rect, const std::vector<FeedRow>& rows,
                                 table::RowListState& state);

table::RowListOutput articles_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                    const std::vector<model::rss::Article>& articles, table::RowListState& state);

struct RuleFeedRow {
    std::uint64_t id = 0;
    std::string name;  // display name
    bool ticked = false;
};
// A click on a box puts its row into `toggled` (emptied by the caller).
table::RowListOutput rule_feeds_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                      const std::vector<RuleFeedRow>& rows, table::RowListState& state,
                                      std::optional<std::uint64_t>& toggled);

struct RuleRow {
    std::string name;
    bool enabled = false;
};
table::RowListOutput rules_table(memory::WidgetUi& ui, const memory::Rect& rect, const std::vector<RuleRow>& rows,
                                 table::RowListState& state);

struct MatchRow {
    std::string feed;  // the feed's display name
    model::rss::Article article;
    bool operator==(const MatchRow&) const = default;
};
// Every article the rule accepts in every feed it reads, in store order.
template <typename Accepts>
std::vector<MatchRow> rule_matches(const model::rss::Store& store, const model::rss::Rule& rule, Accepts&& accepts);
table::RowListOutput rule_matches_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                        const std::vector<MatchRow>& rows, table::RowListState& state);

}  // namespace harvel::ui::dialog_tables::rssdlg

#include "model/feeds/rule_feeds.h"

namespace harvel::ui::dialog_tables::rssdlg {

template <typename Accepts>
std::vector<MatchRow> rule_matches(const model::rss::Store& store, const model::rss::Rule& rule, Accepts&& accepts) {
    std::vector<MatchRow> rows;
    for (const model::rss::Feed& feed : store.feeds) {
        if (!model::rss::rule_reads_feed(rule, feed.id)) continue;
        const std::string name(model::rss::display_name(feed));
        for (const model::rss::Article& article : feed.articles) {
            if (accepts(rule, article.title)) rows.push_back({name, article});
        }
    }
    return rows;
}

}  // namespace harvel::ui::dialog_tables::rssdlg
