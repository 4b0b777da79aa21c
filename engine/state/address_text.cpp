// A small reading of scheme and authority, the last "@" ending the login,
// on which the password strip, the absoluteness test and the host all rest.

#include "engine/state/address_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace harvel::engine {

namespace {

bool is_scheme_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool is_scheme_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Schemes the URL standard parses with a host; a backslash ends their
// authority like a slash.
bool is_special(std::string_view scheme) {
    static constexpr std::array<std::string_view, 6> special = {"http", "https", "ftp",
                                                                "ws",   "wss",   "file"};
    return std::find(special.begin(), special.end(), scheme) != special.end();
}

struct Authority {
    std::string scheme;       // lower case
    std::size_t begin = 0;    // just after "//"
    std::size_t end = 0;      // the first "/", "?" or "#" after it, or the end
    std::size_t host = 0;     // just after the user information's "@", or begin
    std::size_t at_sign = std::string_view::npos;
};

std::optional<std::string> scheme_of(std::string_view address) {
    if (address.empty() || !is_scheme_start(address[0])) return std::nullopt;
    std::size_t colon = 1;
    while (colon < address.size() && is_scheme_char(address[colon])) ++colon;
    if (colon == address.size() || address[colon] != ':') return std::nullopt;
    return lower_ascii(address.substr(0, colon));
}

std::optional<Authority> authority_of(std::string_view address) {
    auto scheme = scheme_of(address);
    if (!scheme) return std::nullopt;
    const std::size_t slashes = scheme->size() + 1;
    if (address.substr(slashes, 2) != "//") return std::nullopt;
    Authority authority;
    authority.begin = slashes + 2;
    authority.end = address.find_first_of(is_special(*scheme) ? "/?#\\" : "/?#", authority.begin);
    if (authority.end == std::string_view::npos) authority.end = address.size();
    // The last "@" ends the user information: the URL standard reads an
    // earlier one as part of the user name.
    const std::string_view inside = address.substr(authority.begin, authority.end - authority.begin);
    if (auto at = inside.rfind('@'); at != std::string_view::npos) {
        authority.at_sign = authority.begin + at;
        authority.host = authority.at_sign + 1;
    } else {
        authority.host = authority.begin;
    }
    authority.scheme = std::move(*scheme);
    return authority;
}

struct HostAndPort {
    std::string_view host;
    std::optional<std::string_view> port;
};

HostAndPort split_host(std::string_view host_and_port) {
    std::size_t host_end = 0;
    if (host_and_port.starts_with('[')) {
        host_end = host_and_port.find(']');
        host_end = host_end == std::string_view::npos ? host_and_port.size() : host_end + 1;
    } else {
        host_end = std::min(host_and_port.find(':'), host_and_port.size());
    }
    HostAndPort parts{host_and_port.substr(0, host_end), std::nullopt};
    if (host_end < host_and_port.size()) parts.port = host_and_port.substr(host_end);
    return parts;
}

bool port_fits(std::optional<std::string_view> port) {
    if (!port) return true;
    if (!port->starts_with(':')) return false;
    const std::string_view digits = port->substr(1);
    if (digits.empty()) return true;  // "host:" means the scheme's own port
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535) return false;
    }
    return true;
}

}  // namespace

std::string address_without_password(std::string_view address) {
    auto authority = authority_of(address);
    if (!authority || authority->at_sign == std::string_view::npos) return std::string(address);
    const std::string_view user_info =
        address.substr(authority->begin, authority->at_sign - authority->begin);
    const std::size_t colon = user_info.find(':');
    if (colon == std::string_view::npos) return std::string(address);
    const std::string_view user = user_info.substr(0, colon);
    std::string stripped(address.substr(0, authority->begin));
    if (!user.empty()) {
        stripped += user;
        stripped += '@';
    }
    stripped += address.substr(authority->host);
    return stripped;
}

std::string address_with_hidden_password(std::string_view address) {
    auto authority = authority_of(address);
    if (!authority || authority->at_sign == std::string_view::npos) return std::string(address);
    const std::string_view user_info = address.substr(authority->begin, authority->at_sign - authority->begin);
    const std::size_t colon = user_info.find(':');
    if (colon == std::string_view::npos) return std::string(address);
    std::string hidden(address.substr(0, authority->begin + colon + 1));
    hidden += hidden_password;
    hidden += address.substr(authority->at_sign);
    return hidden;
}

bool is_absolute_address(std::string_view address) {
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
        return false;
    }
    auto scheme = scheme_of(address);
    if (!scheme) return false;
    if (!is_special(*scheme) || *scheme == "file") return true;
    auto authority = authority_of(address);
    if (!authority) return false;
    const HostAndPort parts =
        split_host(address.substr(authority->host, authority->end - authority->host));
    return !parts.host.empty() && port_fits(parts.port);
}

std::optional<std::string> address_host(std::string_view address) {
    auto authority = authority_of(address);
    if (!authority) return std::nullopt;
    const HostAndPort parts =
        split_host(address.substr(authority->host, authority->end - authority->host));
    std::string_view host = parts.host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) return std::nullopt;
    return lower_ascii(host);
}

}  // namespace harvel::engine
