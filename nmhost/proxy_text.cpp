// The host name rule is ASCII only: a proxy typed into a browser's
// settings is already in its punycode form.

#include "nmhost/proxy_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "i18n/text_pieces.h"

namespace harvel::nmhost {

namespace {

constexpr std::array<std::string_view, 5> proxy_schemes{"http", "https", "socks4", "socks5", "socks5h"};
constexpr std::size_t host_name_limit = 253;
constexpr std::string_view script_mark = "FindProxyForURL";

std::optional<std::uint16_t> port_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !i18n::is_ascii_digits(text)) return std::nullopt;
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port == 0) return std::nullopt;
    return port;
}

bool usable_host(std::string_view host) {
    const auto all_of = [](std::string_view text, auto allowed) { return std::ranges::all_of(text, allowed); };
    if (host.starts_with('[')) {
        if (host.size() < 3 || !host.ends_with(']')) return false;
        return all_of(host.substr(1, host.size() - 2), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ':';
        });
    }
    if (host.empty() || host.size() > host_name_limit) return false;
    return all_of(host, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.'; });
}

}  // namespace

std::optional<std::string> normalised_proxy(std::string_view text) {
    const std::string_view proxy = i18n::trim_unicode_space(text);
    const auto mark = proxy.find("://");
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = proxy.substr(0, mark);
    if (std::ranges::find(proxy_schemes, scheme) == proxy_schemes.end()) return std::nullopt;
    const std::string_view rest = proxy.substr(mark + 3);
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto port = port_number(rest.substr(colon + 1));
    const std::string_view host = rest.substr(0, colon);
    if (!port || !usable_host(host)) return std::nullopt;
    return std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(*port);
}

std::optional<std::string> usable_proxy_script(const std::optional<std::string>& script) {
    if (!script || script->size() > proxy_script_limit || script->find(script_mark) == std::string::npos) {
        return std::nullopt;
    }
    return script;
}

}  // namespace harvel::nmhost
