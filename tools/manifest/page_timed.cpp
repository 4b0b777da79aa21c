/*
 * Reads a page through the engine's page client under a time limit and returns its bytes with the
 * address finally reached. fetch_page_timed settles the address and the user agent first, then
 * hands them to read_page, which turns a failure at any of its stages into an empty answer.
 */
#include "tools/manifest/page_timed.h"

#include "engine/request/page_body.h"
#include "engine/request/page_fetch.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {
namespace {

asio::awaitable<std::optional<FetchedText>> read_page(engine::Url url, engine::DownloadOptions options,
                                                      engine::HeaderMap headers, engine::CancellationToken cancel) {
    // The client is built from `options` and `url` before the request below moves both away, so
    // the two steps cannot change places.
    auto building = engine::page_client(options, url, cancel);
    auto client = co_await std::move(building);
    if (!client) co_return std::nullopt;
    auto asking = engine::page_request(std::move(options), std::move(url), std::move(*client), cancel,
                                       std::move(headers));
    auto answer = co_await std::move(asking);
    if (!answer) co_return std::nullopt;
    // Copied out now because the response is moved into the body read next.
    std::string final_address = answer->response.head.url.text();
    auto reading = engine::read_page_body(std::move(answer->response), cancel, max_page_bytes);
    auto body = co_await std::move(reading);
    if (!body) co_return std::nullopt;
    // The bytes are kept as they came, with no charset or playlist check, and `names_held` stays
    // at its default of true.
    co_return FetchedText{std::move(final_address), std::string(body->begin(), body->end())};
}

}  // namespace

asio::awaitable<std::optional<FetchedText>> fetch_page_timed(std::string address, PageContext request,
                                                             engine::DownloadOptions options,
                                                             std::chrono::steady_clock::duration limit) {
    const auto parsed = engine::parse_whatwg_url(address);
    if (!parsed) co_return std::nullopt;
    // The engine's parser gets the WHATWG form of the address, not the caller's spelling.
    auto url = engine::Url::parse(parsed->href());
    if (!url) co_return std::nullopt;
    // The automatic-agent switch stays as the options had it.
    if (request.user_agent) options.user_agent = *request.user_agent;
    // An empty agent goes out as an empty header: the client leaves an
    // empty agent out, and the server would see no agent at all.
    engine::HeaderMap headers;
    if (request.user_agent && request.user_agent->empty()) headers.insert_or_assign("User-Agent", std::string());
    engine::CancellationToken cancel;
    auto reading = read_page(std::move(*url), std::move(options), std::move(headers), cancel);
    // The limit holds the same token as the read, so a page that takes too long has its request
    // ended.
    auto limited = within_limit<FetchedText>(limit, std::move(reading), cancel);
    co_return co_await std::move(limited);
}

}  // namespace harvel::tools::manifest
