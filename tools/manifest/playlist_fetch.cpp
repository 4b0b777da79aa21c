/*
 * Sends one request per hop, each through a client built for that hop's target, until a 200 answer
 * passes the charset, size and text checks or something fails. FetchContext carries the first
 * origin, the options and the header switch from hop to hop, and a caller may pass the same one to
 * a later fetch so that a cleared switch stays cleared. fetch_playlist puts the page's agent into
 * the options and sets the time limit, while fetch_playlist_blocking drives that coroutine to its
 * end on an io_context of its own.
 */
#include "tools/manifest/playlist_fetch.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <algorithm>
#include <utility>

#include "engine/naming/unicode_text.h"
#include "engine/net/outside_links.h"
#include "engine/request/client_waits.h"
#include "engine/request/page_fetch.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {
namespace {

// Other 3xx answers, such as 304, are not followed and fail the later test for 200.
bool is_redirect(std::uint16_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Blank text counts as absent, so the request carries no empty Cookie, Referer or Origin header.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view kept = engine::trim_white_space(*text);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

engine::Request playlist_request(const engine::Url& url, const FetchContext& context) {
    engine::Request request;
    request.url = url;
    if (context.send_page_headers && context.page) {
        if (auto cookie = trimmed(context.page->cookie_header)) request.headers["Cookie"] = *cookie;
        if (auto referer = trimmed(context.page->referer)) request.headers["Referer"] = *referer;
        if (auto origin = trimmed(context.page->origin)) request.headers["Origin"] = *origin;
    }
    // The agent comes from the options, not from the page, so a caller who wants the page's agent
    // must copy it there first.
    request.headers["User-Agent"] = context.options.user_agent;
    return request;
}

// Each chunk is weighed before it is kept, so the buffer never passes the
// cap; nothing when the body is larger or its read fails.
asio::awaitable<std::optional<std::string>> capped_body(engine::Body body, engine::CancellationToken cancel) {
    std::string bytes;
    while (true) {
        auto reading = engine::await_body_chunk(body, cancel);
        auto chunk = co_await std::move(reading);
        if (!chunk) co_return std::nullopt;
        // An empty optional marks the end of the body, whereas a chunk of no bytes is merely
        // skipped.
        if (!*chunk) break;
        if ((*chunk)->empty()) continue;
        // The cap is 2,097,152 bytes: with 2,097,000 kept, a chunk of 152 still fits and one of
        // 153 refuses the whole body.
        if (bytes.size() + (*chunk)->size() > max_playlist_bytes) co_return std::nullopt;
        bytes.append((*chunk)->begin(), (*chunk)->end());
    }
    co_return bytes;
}

}  // namespace

bool is_visible_ascii(std::string_view value) {
    // Bytes from 0x80 up fail whether `char` is signed or not, being either negative or above
    // 0x7e. An empty value passes.
    return std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

bool is_utf8_charset(std::string_view content_type) {
    std::string lower(content_type);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    constexpr std::string_view key = "charset=";
    const std::size_t at = lower.find(key);
    // A type that names no charset is taken as UTF-8. `charset= UTF-8` passes after lower-casing
    // and trimming, and `charset=ISO-8859-1` is refused.
    if (at == std::string::npos) return true;
    const std::string_view name = engine::trim_white_space(std::string_view(lower).substr(at + key.size()));
    return name == "utf-8" || name == "utf8";
}

bool looks_like_playlist(std::string_view body) {
    // A body that opens with a byte-order mark is refused, even though the mark is valid UTF-8.
    if (body.starts_with("\xEF\xBB\xBF")) return false;
    // A login or error page says what it is early on.
    const std::size_t head = std::min<std::size_t>(body.size(), 1024);
    if (body.substr(0, head).find("<meta") != std::string_view::npos) return false;
    return engine::is_valid_utf8(body);
}

FetchContext fetch_context(const engine::WhatwgUrl& first, const PageContext& page,
                           engine::DownloadOptions options) {
    // Only a pointer to `page` is stored, so the page must outlive the context.
    return FetchContext{hls::url_origin(first), &page, std::move(options), true};
}

asio::awaitable<std::optional<FetchedText>> fetch_playlist_text(engine::WhatwgUrl url, FetchContext& context,
                                                                engine::CancellationToken cancel) {
    // Hops run from 0 to 5, which allows six requests and so five redirects followed.
    for (int hop = 0; hop <= max_playlist_redirects; ++hop) {
        // Tested on each hop, because a redirect may name another scheme.
        if (url.scheme != "http" && url.scheme != "https") co_return std::nullopt;
        // Nothing in the loop sets the flag again: after going from one origin to a second and
        // back, the third request still leaves out the cookie, referrer and origin.
        if (hls::url_origin(url) != context.origin) context.send_page_headers = false;
        const std::string address = url.href();
        auto target = engine::Url::parse(address);
        if (!target) co_return std::nullopt;
        auto building = engine::page_client(context.options, *target, cancel);
        auto client = co_await std::move(building);
        if (!client) co_return std::nullopt;
        engine::Request request = playlist_request(*target, context);
        auto sending = client->send_once(std::move(request), cancel);
        auto response = co_await std::move(sending);
        // A cancellation that arrives together with the response still ends the fetch.
        if (!response || cancel.is_cancelled()) co_return std::nullopt;
        const std::uint16_t status = response->head.status;
        if (is_redirect(status)) {
            const auto location = response->head.headers.first("Location");
            if (!location || !is_visible_ascii(*location)) co_return std::nullopt;
            // A relative Location is resolved against the address of the hop that sent it, not the
            // first one.
            auto next = hls::resolve_exact_url(url, *location);
            if (!next) co_return std::nullopt;
            url = std::move(*next);
            continue;
        }
        if (status != 200) co_return std::nullopt;
        // An answer without a Content-Type is let through and judged by its body alone.
        if (const auto type = response->head.headers.first("Content-Type")) {
            if (!is_visible_ascii(*type) || !is_utf8_charset(*type)) co_return std::nullopt;
        }
        // Judged on the connection that delivered the playlist itself, not on the redirects before
        // it.
        const bool names_held = engine::names_held_to_rule(response->head.remote_ip, response->connection.proxied);
        auto reading = capped_body(std::move(response->body), cancel);
        auto body = co_await std::move(reading);
        if (!body || !looks_like_playlist(*body)) co_return std::nullopt;
        // `address` is this hop's, so a caller can resolve relative names in the text against it.
        co_return FetchedText{address, std::move(*body), names_held};
    }
    // Reached only when the last allowed request was answered with yet another redirect.
    co_return std::nullopt;
}

namespace {

// Owns what the fetch borrows for as long as the fetch runs.
asio::awaitable<std::optional<FetchedText>> owned_fetch(engine::WhatwgUrl url, PageContext page,
                                                        engine::DownloadOptions options,
                                                        engine::CancellationToken cancel) {
    // The context takes its origin from `url`, so it must be made before `url` is moved into the
    // fetch.
    FetchContext context = fetch_context(url, page, std::move(options));
    auto fetching = fetch_playlist_text(std::move(url), context, std::move(cancel));
    co_return co_await std::move(fetching);
}

}  // namespace

asio::awaitable<std::optional<FetchedText>> fetch_playlist(std::string address, PageContext page,
                                                           engine::DownloadOptions options) {
    auto url = engine::parse_whatwg_url(address);
    if (!url) co_return std::nullopt;
    if (page.user_agent) options.set_user_agent(*page.user_agent);
    engine::CancellationToken cancel;
    auto fetching = owned_fetch(std::move(*url), std::move(page), std::move(options), cancel);
    // The limit covers all hops and the body together, not each request apart.
    auto limited = within_limit<FetchedText>(playlist_limit, std::move(fetching), cancel);
    co_return co_await std::move(limited);
}

std::optional<FetchedText> fetch_playlist_blocking(std::string address, PageContext page,
                                                   engine::DownloadOptions options) {
    asio::io_context runtime(1);
    std::optional<FetchedText> result;
    auto fetching = fetch_playlist(std::move(address), std::move(page), std::move(options));
    // An exception that leaves the coroutine is dropped here and the answer stays empty. Capturing
    // `result` by reference holds because run() below returns only once the io_context has no work
    // left, while `result` is still in scope.
    asio::co_spawn(runtime, std::move(fetching), [&result](std::exception_ptr failure, std::optional<FetchedText> got) {
        if (!failure) result = std::move(got);
    });
    runtime.run();
    return result;
}

}  // namespace harvel::tools::manifest
