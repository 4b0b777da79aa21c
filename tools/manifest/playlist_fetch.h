#pragma once
// A playlist (or other small text) fetched by the program itself: one
// request per hop with redirects followed by hand, the page's cookie,
// referrer and origin sent only while every hop stays on the first
// address's origin, and a body that must look like a playlist. Every
// failure answers nothing; no error text is ever shown for it.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/hls/playlist_url.h"
#include "tools/proc/page_cookies.h"

namespace harvel::tools::manifest {

inline constexpr std::size_t max_playlist_bytes = 2 * 1024 * 1024;
inline constexpr int max_playlist_redirects = 5;
inline constexpr std::chrono::seconds playlist_limit{20};

struct FetchContext {
    hls::UrlOrigin origin;  // of the address first asked for
    const PageContext* page = nullptr;
    engine::DownloadOptions options;  // their user agent goes on every request
    // Cleared for good by the first hop to another origin.
    bool send_page_headers = true;
};

struct FetchedText {
    std::string final_address;
    std::string text;
    // What the text names is held to the rule for addresses named
    // elsewhere (engine::names_held_to_rule of the answer's address).
    bool names_held = true;
};

FetchContext fetch_context(const engine::WhatwgUrl& first, const PageContext& page,
                           engine::DownloadOptions options);

// The caller keeps `context` (and its page) alive until the fetch ends.
asio::awaitable<std::optional<FetchedText>> fetch_playlist_text(engine::WhatwgUrl url, FetchContext& context,
                                                                engine::CancellationToken cancel);

// The page's user agent, when it has one (even an empty one), replaces the
// options'; the whole fetch is bounded by `playlist_limit`.
asio::awaitable<std::optional<FetchedText>> fetch_playlist(std::string address, PageContext page,
                                                           engine::DownloadOptions options);
// The same on a one-thread runtime of its own, for a thread outside any.
std::optional<FetchedText> fetch_playlist_blocking(std::string address, PageContext page,
                                                   engine::DownloadOptions options);

// Each step of the body check, apart so the rules read on their own.
bool is_visible_ascii(std::string_view value);
bool is_utf8_charset(std::string_view content_type);
bool looks_like_playlist(std::string_view body);

}  // namespace harvel::tools::manifest
