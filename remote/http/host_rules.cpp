/*
 * Judges whether a request's Host and Origin values belong to this server. The guard in the routes
 * cuts the port off before it asks `is_answered_host`, but gives `origin_allowed` the whole Host
 * value, because an origin names its port too.
 */
#include "remote/http/host_rules.h"

#include <asio/ip/address.hpp>

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "remote/lib/addresses.h"

namespace harvel::remote {

namespace {

constexpr std::string_view name_suffixes[] = {"", ".local", ".lan", ".home", ".home.arpa", ".localdomain"};
constexpr std::string_view extension_origins[] = {"chrome-extension://", "moz-extension://",
                                                  "safari-web-extension://"};

bool is_address(std::string_view text) {
    asio::error_code error;
    (void)asio::ip::make_address(std::string(text), error);
    // A scoped address such as "fe80::1%eth0" can parse, yet is not taken as an address here.
    return !error && text.find('%') == std::string_view::npos;
}

}  // namespace

bool is_visible_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == '\t' || (c >= 32 && c <= 126); });
}

std::string host_without_port(std::string_view host) {
    const std::string_view trimmed = engine::trim_white_space(host);
    if (trimmed.starts_with('[')) {
        const std::size_t close = trimmed.find(']');
        return std::string(close == std::string_view::npos ? trimmed : trimmed.substr(0, close + 1));
    }
    const std::size_t colon = trimmed.rfind(':');
    if (colon != std::string_view::npos &&
        std::ranges::all_of(trimmed.substr(colon + 1), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::string(trimmed.substr(0, colon));
    }
    return std::string(trimmed);
}

bool is_answered_host(std::string_view host, const std::vector<std::string>& hosts) {
    while (host.ends_with('.')) host.remove_suffix(1);
    const std::string key = engine::ascii_lower(host);
    // `bare` serves the address test only. Names are compared with `key`, brackets included, so
    // "[localhost]" does not pass as localhost.
    std::string_view bare = key;
    while (bare.starts_with('[')) bare.remove_prefix(1);
    while (bare.ends_with(']')) bare.remove_suffix(1);
    if (is_address(bare)) return true;
    if (key == "localhost") return true;
    if (std::ranges::any_of(hosts, [&](const std::string& name) { return engine::equals_ascii_nocase(name, key); })) {
        return true;
    }
    const auto name = computer_name();
    if (!name) return false;
    return std::ranges::any_of(name_suffixes, [&](std::string_view suffix) { return key == *name + std::string(suffix); });
}

bool origin_allowed(const OriginHeaders& headers, std::string_view host) {
    bool allowed = true;
    // No return yet: an extension's request may be marked cross-site and is still allowed by its
    // origin below.
    if (headers.sec_fetch_site && engine::equals_ascii_nocase(*headers.sec_fetch_site, "cross-site")) allowed = false;
    // Without an Origin, Sec-Fetch-Site alone decides, so a client that sends neither header
    // passes.
    if (!headers.origin) return allowed;
    const std::string& origin = *headers.origin;
    if (std::ranges::any_of(extension_origins, [&](std::string_view prefix) { return origin.starts_with(prefix); })) {
        return true;
    }
    if (!engine::equals_ascii_nocase(origin, "https://" + std::string(host))) allowed = false;
    return allowed;
}

}  // namespace harvel::remote
