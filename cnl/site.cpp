#include "cnl/site.h"

#include <algorithm>

#include "engine/whatwg/whatwg_url.h"

namespace harvel::cnl {
namespace {

std::optional<std::string> host_of(std::string_view value) {
    if (!std::ranges::all_of(value, [](char c) { return c >= 0x21 && c <= 0x7E; })) return std::nullopt;
    const auto url = engine::parse_whatwg_url(value);
    if (!url || (url->scheme != "http" && url->scheme != "https") || !url->host || url->host->empty())
        return std::nullopt;
    return url->host;
}

}  // namespace

std::optional<std::string> site_of(const SiteHeaders& headers) {
    if (headers.origin) return host_of(*headers.origin);
    if (headers.referer) return host_of(*headers.referer);
    return std::nullopt;
}

}  // namespace harvel::cnl
