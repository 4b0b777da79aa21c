// The rules tab's preview, kept between frames; see rule_preview.h.

#include "ui/feeds/rule_preview.h"

#include "app/feeds/feed_rules.h"
#include "app/launch/spawn.h"

namespace harvel::ui::feeds {

// Finds the stored articles a rule takes and keeps the answer between frames. rows() compares the
// live store and rule with its last snapshot; a difference makes a new snapshot and raises asked_,
// and the matching then runs on that snapshot through the answer slot. rows_ is up to date once
// shown_ equals asked_, and until then it holds an older answer.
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
    if (!inputs_ || inputs_->rule != rule || inputs_->checked_bad != checked_bad) return false;
    const std::vector<model::rss::Feed>& kept = inputs_->feeds.feeds;
    if (kept.size() != store.feeds.size()) return false;
    // Feeds are compared by position, so a changed order counts as a change too. Fields left out
    // here, such as seen, never cause a new matching.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const model::rss::Feed& feed = store.feeds[i];
        if (kept[i].id != feed.id || model::rss::display_name(kept[i]) != model::rss::display_name(feed) ||
            kept[i].articles != feed.articles) {
            return false;
        }
    }
    return true;
}

const std::vector<MatchRow>& RulePreview::rows(const model::rss::Store& store, const model::rss::Rule& rule,
                                               bool checked_bad, const app::WakeFunction& wake,
                                               app::launch::AnswerClock::duration wait) {
    if (!same_as_before(store, rule, checked_bad)) {
        Inputs inputs{rule, checked_bad, model::rss::Store::empty()};
        for (const model::rss::Feed& feed : store.feeds) {
            // The url goes along because a feed without a title is shown by it.
            model::rss::Feed copy;
            copy.id = feed.id;
            copy.title = feed.title;
            copy.url = feed.url;
            copy.articles = feed.articles;
            inputs.feeds.feeds.push_back(std::move(copy));
        }
        inputs_ = std::make_shared<const Inputs>(std::move(inputs));
        ++asked_;
    }
    if (shown_ == asked_) return rows_;
    // An error needs no job: the rows are emptied at once and this version counts as answered.
    // Once the error is gone, checked_bad differs from the snapshot and a new version is asked
    // for.
    if (checked_bad) {
        rows_.clear();
        shown_ = asked_;
        return rows_;
    }
    // The job holds its own shared pointers to the snapshot and the counter, so both stay valid if
    // inputs_ is replaced or the preview goes away while it runs.
    auto match = [inputs = inputs_, made = made_](std::uint64_t) {
        made->fetch_add(1);
        return rule_takes_now(inputs->feeds, inputs->rule);
    };
    if (auto answer = app::launch::ask(slot_, asked_, app::launch::forever, wait, wake, std::move(match),
                                       app::launch::start_on_blocking_pool)) {
        rows_ = std::move(*answer);
        shown_ = asked_;
    }
    return rows_;
}

}  // namespace harvel::ui::feeds
