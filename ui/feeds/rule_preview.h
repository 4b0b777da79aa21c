#pragma once
// The rules tab's preview: the stored articles the selected rule takes
// now, in every feed it reads. Matching compiles the rule's patterns for
// each title, so it never runs on the window thread: once the rule, a
// feed's name or articles, or the feed list changed, the preview asks its
// answer slot, a job on the blocking pool matches a copy of them, and the
// rows shown until then are the last ones answered. Each version of the
// inputs is matched once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/launch/answer_slot.h"
#include "app/wake/wake.h"
#include "model/feeds/feed_records.h"
#include "ui/dialog_tables/rows/feed_tables.h"

namespace harvel::ui::feeds {

using dialog_tables::rssdlg::MatchRow;

class RulePreview {
public:
    // `checked_bad`: the check line shows an error, and nothing is taken.
    // `wait`: how long to wait for a matching asked now (the window waits
    // for none).
    const std::vector<MatchRow>& rows(const model::rss::Store& store, const model::rss::Rule& rule, bool checked_bad,
                                      const app::WakeFunction& wake, app::launch::AnswerClock::duration wait = {});
    // How many times the rows were matched.
    std::uint64_t made() const { return made_->load(); }

private:
    // What the rows are made from: the rule and copies of the feeds' names
    // and articles.
    struct Inputs {
        model::rss::Rule rule;
        bool checked_bad = false;
        model::rss::Store feeds;
    };
    bool same_as_before(const model::rss::Store& store, const model::rss::Rule& rule, bool checked_bad) const;

    std::shared_ptr<const Inputs> inputs_;
    std::uint64_t asked_ = 0;  // the version of `inputs_`
    std::uint64_t shown_ = 0;  // the version `rows_` answer
    app::launch::SharedAnswerSlot<std::uint64_t, std::vector<MatchRow>> slot_ =
        app::launch::AnswerSlot<std::uint64_t, std::vector<MatchRow>>::make_empty();
    std::vector<MatchRow> rows_;
    std::shared_ptr<std::atomic<std::uint64_t>> made_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// Every article of every feed the rule reads whose title it takes, with
// the rule test the fetches use; an error takes nothing.
std::vector<MatchRow> rule_takes_now(const model::rss::Store& store, const model::rss::Rule& rule);

}  // namespace harvel::ui::feeds
