#pragma once
// A fetch's new articles matched against the rules off the window thread:
// the feed step asks the matching's answer slot each frame, a job on the
// blocking pool matches copies of the articles and of the rules that read
// the feed, and the slot hands the matches back. Each version of the rules
// is matched once: an answer whose rules changed meanwhile (edited,
// deleted, an episode taken by another feed) is asked again against the
// rules as they are then, so a rule deleted while its articles were
// matched takes nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/feeds/feed_rules.h"
#include "app/launch/answer_slot.h"
#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

// The question is the count of askings: a new one for each version of the
// rules.
using MatchSlot = launch::SharedAnswerSlot<std::uint64_t, std::vector<FeedMatch>>;

class FeedMatching {
public:
    FeedMatching(const model::rss::Store& store, std::uint64_t feed_id, std::vector<model::rss::Article> articles);

    std::uint64_t feed_id() const { return feed_id_; }
    // The matches once the job gave them (at once when no rule reads the
    // feed); `wait` is how long to wait for them.
    std::optional<std::vector<FeedMatch>> answer(const WakeFunction& wake,
                                                 launch::AnswerClock::duration wait = {});
    // The matches into the store; false when the rules changed since the
    // asking, which asks again against them as they are now.
    bool take(model::rss::Store& store, const std::vector<FeedMatch>& matches);
    // How many times the articles were matched.
    std::uint64_t matched() const { return matched_->load(); }

private:
    std::uint64_t feed_id_ = 0;
    std::shared_ptr<const std::vector<model::rss::Article>> articles_;
    std::vector<model::rss::Rule> rules_;  // as asked
    std::uint64_t asked_ = 0;
    MatchSlot slot_;
    std::shared_ptr<std::atomic<std::uint64_t>> matched_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace harvel::app::feeds
