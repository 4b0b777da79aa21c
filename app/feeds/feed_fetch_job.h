#pragma once
// A feed's fetch, off the window thread: the address downloaded through
// the program's own connection settings (proxy, DNS, adapter), never more
// than 5 MiB of it, decoded as UTF-8 and read into articles on the
// blocking pool, never on the runtime's workers. The outcome joins the shared results, which the window
// thread takes once a frame, and the window is woken for it.

#include <asio/any_io_executor.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/feeds/feed_parser.h"
#include "app/feeds/feed_results.h"
#include "app/tasks/capped_fetch.h"
#include "app/wake/wake.h"
#include "engine/download.h"

namespace harvel::app::feeds {

// No feed of any use comes near this; a server that sends more is cut off.
inline constexpr std::uint64_t feed_size_cap = 5 * 1024 * 1024;

// What the fetch gave, as the feed records it: the articles, or why not.
std::expected<ParsedFeed, FeedRefusal> read_fetched(CappedFetch fetched);

struct FeedFetch {
    std::uint64_t feed_id = 0;
    std::string url;
    engine::DownloadOptions options;
    // Where the fetch keeps its bytes while they come; none: no data folder.
    std::optional<std::filesystem::path> folder;
};

// Starts the job; an address that is not http(s) (a hand-edited file)
// fails at once, with no request made.
void start_feed_fetch(const asio::any_io_executor& runtime, FeedFetch fetch, std::shared_ptr<FeedResults> results,
                      WakeFunction wake);

}  // namespace harvel::app::feeds
