#include "tools/relay/relay_head.h"

#include <openssl/crypto.h>

#include <array>
#include <charconv>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/whatwg_url.h"
#include "i18n/base64.h"

namespace harvel::tools::relay {
namespace {

using engine::equals_ascii_nocase;

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 2);
    }
}

// Decimal digits after at most one "+", within 16 bits.
std::optional<std::uint16_t> read_u16(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool is_hop_header(std::string_view name) {
    for (std::string_view hop : {"proxy-authorization", "proxy-connection", "connection", "keep-alive"})
        if (equals_ascii_nocase(name, hop)) return true;
    return false;
}

std::string without_brackets(std::string_view host) {
    while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
    return std::string(host);
}

std::optional<RelayTarget> tunnel_target(std::string_view authority) {
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto port = read_u16(authority.substr(colon + 1));
    if (!port || *port == 0) return std::nullopt;
    std::string host = without_brackets(authority.substr(0, colon));
    if (host.empty() || host.find_first_of("/ @") != std::string::npos) return std::nullopt;
    return RelayTarget{std::move(host), *port, std::nullopt};
}

std::optional<RelayTarget> forward_target(const RequestHead& head) {
    const auto url = engine::parse_whatwg_url(head.target);
    if (!url || url->scheme != "http" || !url->host || url->host->empty()) return std::nullopt;
    const std::uint16_t port = url->port.value_or(80);
    if (port == 0) return std::nullopt;
    std::string path;
    for (const std::string& segment : url->path) path += "/" + segment;
    if (path.empty()) path = "/";
    if (url->query) path += "?" + *url->query;
    std::string request = head.method + " " + path + " " + head.version + "\r\n";
    bool has_host = false;
    for (const auto& [name, value] : head.headers) {
        if (is_hop_header(name)) continue;
        has_host = has_host || equals_ascii_nocase(name, "host");
        request += name + ": " + value + "\r\n";
    }
    // The parser leaves out a default port, so this is the host as the address names it.
    if (!has_host) request += "Host: " + *url->host + (url->port ? ":" + std::to_string(*url->port) : "") + "\r\n";
    request += "Connection: close\r\n\r\n";
    return RelayTarget{without_brackets(*url->host), port, std::move(request)};
}

// At most `count` characters, never cutting one apart.
std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) at += engine::utf8_char_at(text, at).size;
    return text.substr(0, at);
}

}  // namespace

std::optional<std::size_t> head_length(std::string_view buffer) {
    if (buffer.size() <= 3) return std::nullopt;
    const std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    return end + 4;
}

std::optional<RequestHead> parse_request_head(std::string_view head) {
    if (!engine::is_valid_utf8(head)) return std::nullopt;
    while (head.ends_with("\r\n")) head.remove_suffix(2);
    const auto lines = split_lines(head);
    const std::string_view first = lines.front();
    const std::size_t one = first.find(' ');
    if (one == std::string_view::npos) return std::nullopt;
    const std::size_t two = first.find(' ', one + 1);
    if (two == std::string_view::npos || first.find(' ', two + 1) != std::string_view::npos) return std::nullopt;
    RequestHead parsed{std::string(first.substr(0, one)), std::string(first.substr(one + 1, two - one - 1)),
                       std::string(first.substr(two + 1)), {}};
    if (!parsed.version.starts_with("HTTP/1.")) return std::nullopt;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        parsed.headers.emplace_back(engine::trim_white_space(lines[i].substr(0, colon)),
                                    engine::trim_white_space(lines[i].substr(colon + 1)));
    }
    return parsed;
}

bool proxy_authorized(const RequestHead& head, std::string_view password) {
    const std::string* value = nullptr;
    for (const auto& [name, text] : head.headers)
        if (equals_ascii_nocase(name, "proxy-authorization")) {
            value = &text;
            break;
        }
    if (value == nullptr) return false;
    const std::size_t space = value->find(' ');
    if (space != 5 || !equals_ascii_nocase(std::string_view(*value).substr(0, 5), "basic")) return false;
    const auto decoded = i18n::decode_base64_strict(std::string_view(*value).substr(6));
    if (!decoded) return false;
    const std::string_view pair(reinterpret_cast<const char*>(decoded->data()), decoded->size());
    const std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view given = pair.substr(colon + 1);
    return given.size() == password.size() && CRYPTO_memcmp(given.data(), password.data(), password.size()) == 0;
}

std::optional<RelayTarget> relay_target(const RequestHead& head) {
    if (equals_ascii_nocase(head.method, "CONNECT")) return tunnel_target(head.target);
    return forward_target(head);
}

std::uint16_t response_status(std::string_view head) {
    if (!engine::is_valid_utf8(head)) return 0;
    const std::size_t line_end = head.find("\r\n");
    std::string_view line = head.substr(0, line_end);
    const std::size_t one = line.find(' ');
    if (one == std::string_view::npos) return 0;
    line.remove_prefix(one + 1);
    return read_u16(line.substr(0, line.find(' '))).value_or(0);
}

std::string rewrite_response_head(std::string_view head) {
    const std::string text = engine::utf8_lossy(head);
    std::string_view lines_text = text;
    while (lines_text.ends_with("\r\n")) lines_text.remove_suffix(2);
    const auto lines = split_lines(lines_text);
    std::string out = std::string(lines.front()) + "\r\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view name = engine::trim_white_space(lines[i].substr(0, lines[i].find(':')));
        if (equals_ascii_nocase(name, "connection") || equals_ascii_nocase(name, "keep-alive") ||
            equals_ascii_nocase(name, "proxy-connection"))
            continue;
        out += std::string(lines[i]) + "\r\n";
    }
    return out + "Connection: close\r\n\r\n";
}

std::string relay_error_reply(std::uint16_t status, std::string_view message) {
    const std::string text(first_characters(message, 200));
    return "HTTP/1.1 " + std::to_string(status) + " " + text + "\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           "Content-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
}

}  // namespace harvel::tools::relay
