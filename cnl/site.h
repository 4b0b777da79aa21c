#pragma once
// The host of the page that posted: the first Origin value, else the
// first Referer value, when it is an http or https address with a host.
// Only the first header present decides, so "Origin: null" gives none
// whatever the Referer says.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::cnl {

struct SiteHeaders {
    std::optional<std::string_view> origin;   // the first value, when sent
    std::optional<std::string_view> referer;  // the first value, when sent
};

std::optional<std::string> site_of(const SiteHeaders& headers);

}  // namespace harvel::cnl
