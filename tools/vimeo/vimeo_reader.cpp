/*
 * Fetches a playlist with the page's headers, converts it and returns the info document as JSON
 * text. The final address is checked twice before the text is converted: it must look like a
 * playlist address, and it must share the requested address's origin.
 */
#include "tools/vimeo/vimeo_reader.h"

#include "tools/hls/playlist_url.h"
#include "tools/manifest/playlist_fetch.h"

namespace harvel::tools::vimeo {

nlohmann::json page_headers(const PageContext& page) {
    nlohmann::json headers = nlohmann::json::object();
    if (page.referer) headers["Referer"] = *page.referer;
    if (page.origin) headers["Origin"] = *page.origin;
    if (page.user_agent) headers["User-Agent"] = *page.user_agent;
    if (page.cookie_header) headers["Cookie"] = *page.cookie_header;
    return headers;
}

std::optional<std::string> read_vimeo_playlist(engine::DownloadOptions options, std::string address,
                                               PageContext page, std::string_view domain) {
    // Built before the fetch, since `page` is moved into it.
    const nlohmann::json headers = page_headers(page);
    const auto requested = engine::parse_whatwg_url(address);
    auto fetched = manifest::fetch_playlist_blocking(address, std::move(page), std::move(options));
    if (!fetched || !is_vimeo_playlist_url(fetched->final_address, domain)) return std::nullopt;
    const auto final_url = engine::parse_whatwg_url(fetched->final_address);
    // A playlist that moved to another origin is not the one the page named.
    if (!requested || !final_url || hls::url_origin(*requested) != hls::url_origin(*final_url)) return std::nullopt;
    // Relative addresses are resolved against where the document was finally read, not against the
    // address asked for.
    auto info = vimeo_playlist_info(fetched->text, *final_url);
    if (!info || !info->contains("formats") || !(*info)["formats"].is_array()) return std::nullopt;
    // The headers may include the page's cookies. The converter has already held every segment to
    // the playlist's origin.
    for (auto& format : (*info)["formats"]) format["http_headers"] = headers;
    return info->dump();
}

}  // namespace harvel::tools::vimeo
