// The host's file pages and download servers told apart by their names, and
// the file's page made again from a download server's address.

#include "engine/web/file_host.h"

#include <algorithm>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/web/detail/url_parts.h"

namespace harvel::engine {

namespace {

bool is_web_scheme(const Url& url) { return url.scheme() == "http" || url.scheme() == "https"; }

bool is_file_key(std::string_view text) {
    return text.size() >= 6 && text.size() <= 64 &&
           std::ranges::all_of(text, detail::is_ascii_alnum);
}

std::string web_host() { return "www." + std::string(file_host_domain); }

// "download" followed by at least one digit, then ".<domain>".
bool is_download_server(std::string_view host) {
    const std::string suffix = "." + std::string(file_host_domain);
    if (host.size() <= suffix.size() ||
        !equals_ascii_nocase(host.substr(host.size() - suffix.size()), suffix))
        return false;
    host.remove_suffix(suffix.size());
    constexpr std::string_view prefix = "download";
    if (host.size() <= prefix.size() || !equals_ascii_nocase(host.substr(0, prefix.size()), prefix))
        return false;
    host.remove_prefix(prefix.size());
    return std::ranges::all_of(host, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<Url> file_host_page_address(const Url& url) {
    if (!is_web_scheme(url) || !is_download_server(url.host())) return std::nullopt;
    const auto segments = detail::path_segments(url);
    if (segments.size() < 2) return std::nullopt;
    const auto key = segments[segments.size() - 2];
    if (!is_file_key(key)) return std::nullopt;
    auto page = Url::parse(url.scheme() + "://" + web_host() + "/file/" + std::string(key));
    if (!page) return std::nullopt;
    return *page;
}

bool is_file_host_page_link(const Url& url) {
    if (!is_web_scheme(url)) return false;
    if (!equals_ascii_nocase(url.host(), file_host_domain) &&
        !equals_ascii_nocase(url.host(), web_host()))
        return false;
    const auto segments = detail::path_segments(url);
    return segments.size() >= 2 && segments[0] == "file" && is_file_key(segments[1]);
}

}  // namespace harvel::engine
