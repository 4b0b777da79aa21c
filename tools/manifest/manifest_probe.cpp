/*
 * Decides from the text alone whether an address can be probed, then fetches the master playlist
 * and the list of its first stream and builds the summary from both. One FetchContext serves the
 * two fetches, so what the first learned about origins and held names applies to the second.
 * probe_manifest puts a time limit around the whole chain.
 */
#include "tools/manifest/manifest_probe.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools::manifest {
namespace {

bool is_address_byte(char c) {
    constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=%";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           marks.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<engine::WhatwgUrl> manifest_address(std::string_view address) {
    auto url = engine::parse_whatwg_url(address);
    if (!url || (url->scheme != "http" && url->scheme != "https")) return std::nullopt;
    // Text the parser would rewrite is refused: a scheme typed as `HTTP` comes back as `http`, so
    // the comparison fails.
    if (url->href() != address) return std::nullopt;
    if (!std::ranges::all_of(address, is_address_byte)) return std::nullopt;
    // Only the last path segment is tested, so `list.m3u8?t=1` qualifies while `list.m3u8/` does
    // not, its last segment being empty.
    if (url->opaque_path || url->path.empty() || !url->path.back().ends_with(".m3u8")) return std::nullopt;
    return url;
}

asio::awaitable<std::optional<VideoDetails>> fetch_manifest(std::string address, PageContext page,
                                                            engine::DownloadOptions options,
                                                            engine::CancellationToken cancel) {
    auto url = manifest_address(address);
    if (!url) co_return std::nullopt;
    // A blank agent leaves the options' own in place, unlike in fetch_playlist, where an empty one
    // replaces it.
    if (page.user_agent && !engine::trim_white_space(*page.user_agent).empty())
        options.set_user_agent(*page.user_agent);
    // The context keeps a pointer to `page`, which lives in this coroutine's frame until both
    // fetches are done.
    FetchContext context = fetch_context(*url, page, std::move(options));
    auto fetching_master = fetch_playlist_text(*url, context, cancel);
    auto master_text = co_await std::move(fetching_master);
    if (!master_text) co_return std::nullopt;
    // Stream addresses are resolved against the address reached after redirects, not the one asked
    // for.
    auto base = engine::parse_whatwg_url(master_text->final_address);
    if (!base) co_return std::nullopt;
    auto master = hls::read_hls_master(master_text->text, *base);
    if (!master || master->streams.empty()) co_return std::nullopt;
    // A cleared page-header flag stays cleared for the variant's hops; the
    // variant is the master's to name, held to the rule as it says.
    context.options.public_peers_only |= master_text->names_held;
    auto fetching_variant = fetch_playlist_text(master->streams.front().url, context, cancel);
    auto variant_text = co_await std::move(fetching_variant);
    if (!variant_text) co_return std::nullopt;
    co_return hls::read_hls_media_info(*master, variant_text->text);
}

asio::awaitable<std::optional<VideoDetails>> probe_manifest(std::string address, PageContext page,
                                                            engine::DownloadOptions options) {
    // Shared by the fetch and its limit, so that the limit can stop whichever request is running.
    engine::CancellationToken cancel;
    auto fetching = fetch_manifest(std::move(address), std::move(page), std::move(options), cancel);
    auto limited = within_limit<VideoDetails>(probe_limit, std::move(fetching), cancel);
    co_return co_await std::move(limited);
}

}  // namespace harvel::tools::manifest
