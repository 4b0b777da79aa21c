/*
 * Each fetch ends in the shared results and then a wake, whichever way it goes. An address that
 * does not parse or is not http(s) is answered inside the starting call, with no coroutine;
 * otherwise a detached coroutine downloads up to the cap, sends the bytes to the blocking pool for
 * decoding and parsing, and adds the outcome. The result goes in before the wake, so that the
 * woken thread finds it.
 */
#include "app/feeds/feed_fetch_job.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <exception>

#include "engine/async/blocking_pool.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"

namespace harvel::app::feeds {
namespace {

FeedRefusal not_read(std::string text) { return {FeedRefusal::Kind::NotRead, std::move(text)}; }

// Every parameter is taken by value: the coroutine runs on after start_feed_fetch has returned,
// and a reference would dangle.
asio::awaitable<void> fetch_job(FeedFetch fetch, engine::Url address, std::shared_ptr<FeedResults> results,
                                WakeFunction wake) {
    // A placeholder refusal, replaced both by the try and by the catch.
    FeedFetchResult result{fetch.feed_id, std::unexpected(FeedRefusal{})};
    try {
        CappedFetch fetched = co_await fetch_capped_in(std::move(fetch.folder), std::move(fetch.options), {},
                                                       std::move(address), feed_size_cap);
        // The reading is linear but a 5 MiB document still takes a while:
        // it runs on the blocking pool, so that the runtime's few workers
        // go on serving the downloads meanwhile.
        auto read = [fetched = std::move(fetched)]() mutable { return read_fetched(std::move(fetched)); };
        result.outcome = co_await engine::run_blocking(std::move(read));
    } catch (const std::exception& thrown) {
        // The url is still whole here: only the folder and the options were moved out of `fetch`.
        logging::logger("harvel::app")->warn("rss: the fetch of {} stopped: {}", fetch.url, thrown.what());
        result.outcome = std::unexpected(not_read(i18n::tr("Harvel hit an internal error")));
    }
    results->add(std::move(result));
    wake();
}

}  // namespace

std::expected<ParsedFeed, FeedRefusal> read_fetched(CappedFetch fetched) {
    if (std::holds_alternative<TooLarge>(fetched)) return std::unexpected(not_read(i18n::tr("larger than a feed can be")));
    if (auto* error = std::get_if<std::string>(&fetched)) return std::unexpected(not_read(std::move(*error)));
    const auto& bytes = std::get<std::vector<std::uint8_t>>(fetched);
    const std::string text =
        engine::utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return parse_feed(text);
}

void start_feed_fetch(const asio::any_io_executor& runtime, FeedFetch fetch, std::shared_ptr<FeedResults> results,
                      WakeFunction wake) {
    auto address = engine::Url::parse(fetch.url);
    if (!address || (address->scheme() != "http" && address->scheme() != "https")) {
        results->add(FeedFetchResult{
            fetch.feed_id,
            std::unexpected(not_read(i18n::format_named(i18n::tr("not a web address: {address}"), {{"address", fetch.url}})))});
        wake();
        return;
    }
    // Detached drops an exception that leaves the coroutine, so the catch in fetch_job is what
    // makes a failure reach the feed.
    asio::co_spawn(runtime, fetch_job(std::move(fetch), std::move(*address), std::move(results), std::move(wake)),
                   asio::detached);
}

}  // namespace harvel::app::feeds
