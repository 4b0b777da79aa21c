// The rules tab's preview, kept between frames; see rule_preview.h.

#include "ui/feeds/rule_preview.h"

#include "app/feeds/feed_rules.h"

namespace harvel::ui::feeds {

std::vector<MatchRow> rule_takes_now(const model::rss::Store& store, const model::rss::Rule& rule) {
    std::vector<MatchRow> rows =
        dialog_tables::rssdlg::rule_matches(store, rule, [](const model::rss::Rule& r, std::string_view title) {
            const auto taken = app::feeds::rule_matches(r, title);
            return taken && *taken;
        });
    // A fetch hands on only articles with a torrent: the rest never downloads.
    std::erase_if(rows, [](const MatchRow& row) { return row.article.torrent.empty(); });
    return rows;
}

bool RulePreview::same_as_before(const model::rss::Store& store, const model::rss::Rule& rule,
                                 bool checked_bad) const {
    if (!rule_ || *rule_ != rule || checked_bad_ != checked_bad) return false;
    if (feeds_.size() != store.feeds.size()) return false;
    for (std::size_t i = 0; i < feeds_.size(); ++i) {
        const model::rss::Feed& feed = store.feeds[i];
        if (feeds_[i].id != feed.id || feeds_[i].name != model::rss::display_name(feed) ||
            feeds_[i].articles != feed.articles) {
            return false;
        }
    }
    return true;
}

const std::vector<MatchRow>& RulePreview::rows(const model::rss::Store& store, const model::rss::Rule& rule,
                                               bool checked_bad) {
    if (same_as_before(store, rule, checked_bad)) return rows_;
    rule_ = rule;
    checked_bad_ = checked_bad;
    feeds_.clear();
    for (const model::rss::Feed& feed : store.feeds) {
        feeds_.push_back({feed.id, std::string(model::rss::display_name(feed)), feed.articles});
    }
    rows_ = checked_bad ? std::vector<MatchRow>{} : rule_takes_now(store, rule);
    ++made_;
    return rows_;
}

}  // namespace harvel::ui::feeds
