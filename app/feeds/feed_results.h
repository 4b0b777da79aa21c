#pragma once
// What the feed jobs leave for the window thread: each fetch's outcome,
// and each rule's torrent look-up once the torrent road knows how it
// ended. The jobs append under the lock; the window thread takes all of
// it once a frame, in the order it came.

#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "app/feeds/feed_parser.h"
#include "app/feeds/feed_torrent.h"

namespace harvel::app::feeds {

struct FeedFetchResult {
    std::uint64_t feed_id = 0;
    std::expected<ParsedFeed, FeedRefusal> outcome;
};

struct RuleLookupResult {
    FeedTorrent torrent;
    FeedTorrentOutcome outcome;
};

using FeedResult = std::variant<FeedFetchResult, RuleLookupResult>;

class FeedResults {
public:
    void add(FeedResult result) {
        const std::lock_guard hold(lock_);
        finished_.push_back(std::move(result));
    }
    std::vector<FeedResult> take() {
        const std::lock_guard hold(lock_);
        return std::exchange(finished_, {});
    }

private:
    std::mutex lock_;
    std::vector<FeedResult> finished_;
};

}  // namespace harvel::app::feeds
