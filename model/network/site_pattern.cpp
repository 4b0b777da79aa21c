/*
 * Compares a host with a user's site pattern after cutting the pattern down to its lower-cased
 * host part; the host is compared as given, so callers lower-case it first.
 */
#include "model/network/site_pattern.h"

#include <string>

#include "i18n/text_pieces.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

constexpr std::string_view any_below = "*.";
constexpr std::string_view scheme_end = "://";

}  // namespace

bool site_pattern_matches(std::string_view host, std::string_view pattern) {
    std::string site = i18n::ascii_lower(trim_unicode_space(pattern));
    std::string_view rest = site;
    if (const auto at = rest.find(scheme_end); at != std::string_view::npos) {
        rest.remove_prefix(at + scheme_end.size());
    }
    rest = rest.substr(0, rest.find('/'));
    if (rest.starts_with(any_below)) {
        const std::string_view name = rest.substr(any_below.size());
        if (host == name) return true;
        // The character before the name must be a dot: "*.example.com" takes "cdn.example.com",
        // where index 15 - 11 - 1 = 3 is the dot, but not "badexample.com".
        return host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.';
    }
    return host == rest;
}

}  // namespace harvel::model
