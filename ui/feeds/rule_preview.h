#pragma once
// The rules tab's preview: the stored articles the selected rule takes
// now, in every feed it reads. Matching compiles the rule's patterns for
// each title, so the rows are kept with what they were made from and made
// again only once the rule, a feed's name or articles, or the feed list
// changed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/feeds/feed_records.h"
#include "ui/dialog_tables/rows/feed_tables.h"

namespace harvel::ui::feeds {

using dialog_tables::rssdlg::MatchRow;

class RulePreview {
public:
    // `checked_bad`: the check line shows an error, and nothing is taken.
    const std::vector<MatchRow>& rows(const model::rss::Store& store, const model::rss::Rule& rule, bool checked_bad);
    // How many times the rows were made.
    std::uint64_t made() const { return made_; }

private:
    struct FeedSeen {
        std::uint64_t id = 0;
        std::string name;
        std::vector<model::rss::Article> articles;
    };
    bool same_as_before(const model::rss::Store& store, const model::rss::Rule& rule, bool checked_bad) const;

    std::optional<model::rss::Rule> rule_;
    bool checked_bad_ = false;
    std::vector<FeedSeen> feeds_;
    std::vector<MatchRow> rows_;
    std::uint64_t made_ = 0;
};

// Every article of every feed the rule reads whose title it takes, with
// the rule test the fetches use; an error takes nothing.
std::vector<MatchRow> rule_takes_now(const model::rss::Store& store, const model::rss::Rule& rule);

}  // namespace harvel::ui::feeds
