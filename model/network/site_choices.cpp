/*
 * Looks up the connection count and the login for an address in the user's lists. Both lookups
 * parse the address, lower-case its host and walk a list until an entry matches; hosts are
 * compared by site_pattern_matches, and logins compare the path too. An address that doesn't parse
 * gets no login but still gets a connection count.
 */
#include "model/network/site_choices.h"

#include <algorithm>
#include <string>

#include "i18n/text_pieces.h"
#include "model/network/site_pattern.h"
#include "model/settings/settings.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

constexpr std::string_view scheme_end = "://";

std::optional<engine::Url> parsed(std::string_view address) {
    auto url = engine::Url::parse(address);
    if (!url) return std::nullopt;
    return std::move(*url);
}

std::string_view without_leading_slashes(std::string_view text) {
    const auto first = text.find_first_not_of('/');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

bool login_matches(std::string_view site, const std::string& host, std::string_view path) {
    std::string_view rest = trim_unicode_space(site);
    if (const auto at = rest.find(scheme_end); at != std::string_view::npos) {
        rest.remove_prefix(at + scheme_end.size());
    }
    const auto slash = rest.find('/');
    const std::string_view host_pattern = rest.substr(0, slash);
    const std::string_view prefix = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    return site_pattern_matches(host, host_pattern) &&
           without_leading_slashes(path).starts_with(without_leading_slashes(prefix));
}

}  // namespace

std::uint32_t connections_for(const Settings& settings, std::string_view address) {
    const auto url = parsed(address);
    const std::string host = url ? i18n::ascii_lower(url->host()) : std::string{};
    std::uint32_t count = settings.max_connections;
    for (const auto& [pattern, site_count] : settings.conn_exceptions) {
        if (site_pattern_matches(host, pattern)) {
            count = site_count;
            break;
        }
    }
    const std::uint32_t cap = settings.many_connections ? many_connection_cap : connection_cap;
    // A count of 0 becomes 1, and 200 becomes 32, or 128 with many_connections set.
    return std::clamp<std::uint32_t>(count, 1, cap);
}

std::optional<engine::Login> site_login_for(const Settings& settings, std::string_view address) {
    const auto url = parsed(address);
    if (!url || url->host().empty()) return std::nullopt;
    const std::string host = i18n::ascii_lower(url->host());
    for (const auto& login : settings.site_logins) {
        if (login_matches(login.site, host, url->path())) return engine::Login{login.user, login.password};
    }
    return std::nullopt;
}

}  // namespace harvel::model
