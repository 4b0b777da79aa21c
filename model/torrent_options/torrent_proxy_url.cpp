/*
 * Turns the manual proxy settings into one SOCKS5 address. The host text must carry its own
 * scheme; the separate port and login settings are then laid over the parsed address before it is
 * written out as text.
 */
#include "model/torrent_options/torrent_proxy_url.h"

#include <string_view>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "i18n/whole_number.h"

namespace harvel::model {

namespace {

constexpr std::uint8_t manual_proxy_mode = 3;
constexpr std::string_view scheme_mark = "://";

// None for a text that is no whole number or is above 65535, so the cast can't cut the value
// short.
std::optional<std::uint16_t> port_from(std::string_view text) {
    const auto number = i18n::parse_whole_number(engine::trim_white_space(text));
    if (!number || *number > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

}  // namespace

std::optional<std::string> torrent_proxy_url(const Settings& settings) {
    if (settings.proxy_mode != manual_proxy_mode) return std::nullopt;
    const std::string_view host = engine::trim_white_space(settings.proxy_host);
    const auto mark = host.find(scheme_mark);
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string scheme = engine::ascii_lower(host.substr(0, mark));
    if (scheme != "socks5" && scheme != "socks5h") return std::nullopt;

    auto parsed = engine::Url::parse(scheme + std::string(scheme_mark) + std::string(host.substr(mark + 3)));
    if (!parsed) return std::nullopt;
    engine::Url address = std::move(*parsed);
    // Without a usable port setting, the address keeps whatever port the host text gave.
    if (const auto port = port_from(settings.proxy_port)) address = address.with_port(*port);
    if (!settings.proxy_user.empty()) address = address.with_login(settings.proxy_user, settings.proxy_pass);

    std::string text = address.text();
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace harvel::model
