// The exact list of Drive hosts, compared without case, and whether two
// addresses are both on it with the same port.

#include "engine/web/gdrive_hosts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

constexpr std::array<std::string_view, 3> gdrive_hosts{
    "drive.google.com",
    "docs.google.com",
    "drive.usercontent.google.com",
};

}  // namespace

bool is_gdrive_url(const Url& url) {
    if (url.scheme() != "http" && url.scheme() != "https") return false;
    return std::ranges::any_of(
        gdrive_hosts, [&](std::string_view host) { return equals_ascii_nocase(url.host(), host); });
}

bool same_port(const Url& a, const Url& b) {
    return is_gdrive_url(a) && is_gdrive_url(b) && a.port_or_default() == b.port_or_default();
}

}  // namespace harvel::engine
