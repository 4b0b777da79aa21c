// A fetch's matching through its answer slot; see rule_matching.h.

#include "app/feeds/rule_matching.h"

#include "app/launch/spawn.h"

namespace harvel::app::feeds {

FeedMatching::FeedMatching(const model::rss::Store& store, std::uint64_t feed_id,
                           std::vector<model::rss::Article> articles)
    : feed_id_(feed_id),
      articles_(std::make_shared<const std::vector<model::rss::Article>>(std::move(articles))),
      rules_(rules_reading(store, feed_id)),
      slot_(MatchSlot::element_type::make_empty()) {}

std::optional<std::vector<FeedMatch>> FeedMatching::answer(const WakeFunction& wake,
                                                           launch::AnswerClock::duration wait) {
    // An empty list is a finished answer, and no job is started for it; none means the matches are
    // still awaited.
    if (rules_.empty() || articles_->empty()) return std::vector<FeedMatch>{};
    // The job shares the articles and the counter and copies the rules, so its body needs nothing
    // of this object once it runs.
    auto work = [articles = articles_, rules = rules_, matched = matched_](std::uint64_t) {
        matched->fetch_add(1);
        return match_articles(*articles, rules);
    };
    return launch::ask(slot_, asked_, launch::forever, wait, wake, std::move(work), launch::start_on_blocking_pool);
}

// After a refusal the new number, 1 after 0, makes the next `answer` a fresh question.
bool FeedMatching::take(model::rss::Store& store, const std::vector<FeedMatch>& matches) {
    if (take_matches(store, feed_id_, rules_, matches)) return true;
    rules_ = rules_reading(store, feed_id_);
    ++asked_;
    return false;
}

}  // namespace harvel::app::feeds
