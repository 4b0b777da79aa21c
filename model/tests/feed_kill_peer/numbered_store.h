#pragma once
// The feed store the kill tests' writer writes as its n-th: n feeds' worth
// of text that grows and shrinks with n, so that the old and the new file
// differ in content and in length. The test and the writer make it alike.

#include <cstdint>
#include <string>

#include "json/record_writer.h"
#include "model/feeds/feed_records.h"

namespace harvel::model::rss::testing {

inline Store numbered_store(std::uint64_t n) {
    Store store = Store::empty();
    store.next_id = n;
    for (std::uint64_t id = 1; id <= n % 23 + 1; ++id) {
        Feed feed;
        feed.id = id;
        feed.url = "https://feeds.test/" + std::to_string(n) + "/" + std::to_string(id) + ".xml";
        feed.title = std::string(n % 97 + 1, 'x');
        feed.seen.push_back("article " + std::to_string(n));
        store.feeds.push_back(std::move(feed));
    }
    return store;
}

inline std::string numbered_text(std::uint64_t n) { return json::write_indented_record(numbered_store(n)).value(); }

}  // namespace harvel::model::rss::testing
