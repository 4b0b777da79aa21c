#include "cnl/links.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/whatwg_host.h"

namespace harvel::cnl {
namespace {

bool trimmed_away(char32_t c) { return c == U'\0' || engine::is_white_space(c); }

std::string_view trim_nul_and_white_space(std::string_view text) {
    std::size_t start = text.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = engine::utf8_char_at(text, at);
        if (!trimmed_away(c.value)) {
            start = std::min(start, at);
            end = at + c.size;
        }
        at += c.size;
    }
    return start < end ? text.substr(start, end - start) : std::string_view();
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_local_domain(std::string_view name) {
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.find('.') == std::string_view::npos) return true;
    constexpr std::array suffixes{".localhost", ".local", ".internal", ".lan", ".home.arpa", ".intranet"};
    for (const std::string_view suffix : suffixes)
        if (ends_with(name, suffix)) return true;
    return false;
}

bool is_local_ipv6(const std::array<std::uint8_t, 16>& a) {
    const auto zero = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (a[i] != 0) return false;
        return true;
    };
    if (zero(0, 15) && (a[15] == 0 || a[15] == 1)) return true;
    const auto last32 = [&] {
        return std::uint32_t{a[12]} << 24 | std::uint32_t{a[13]} << 16 | std::uint32_t{a[14]} << 8 | a[15];
    };
    const bool embeds_v4 = (zero(0, 10) && ((a[10] == 0 && a[11] == 0) || (a[10] == 0xFF && a[11] == 0xFF))) ||
                           (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xFF && a[3] == 0x9B && zero(4, 12));
    if (embeds_v4) return is_local_ipv4(last32());
    return a[0] == 0xFF || (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) || (a[0] & 0xFE) == 0xFC;
}

}  // namespace

bool is_local_ipv4(std::uint32_t address) {
    struct Range {
        std::uint32_t base;
        int bits;
    };
    constexpr auto v4 = [](unsigned a, unsigned b, unsigned c, unsigned d) {
        return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
    };
    constexpr std::array ranges{
        Range{v4(0, 0, 0, 0), 8},     Range{v4(10, 0, 0, 0), 8},    Range{v4(100, 64, 0, 0), 10},
        Range{v4(127, 0, 0, 0), 8},   Range{v4(169, 254, 0, 0), 16}, Range{v4(172, 16, 0, 0), 12},
        Range{v4(192, 0, 0, 0), 24},  Range{v4(192, 168, 0, 0), 16}, Range{v4(198, 18, 0, 0), 15},
        Range{v4(224, 0, 0, 0), 4},   Range{v4(240, 0, 0, 0), 4},
    };
    for (const Range& range : ranges) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
        if ((address & mask) == range.base) return true;
    }
    return false;
}

bool is_local_host(const engine::WhatwgUrl& url) {
    if (!url.host || url.host->empty()) return false;
    const std::string& host = *url.host;
    if (host.front() == '[' && host.back() == ']') {
        std::array<std::uint8_t, 16> bytes{};
        const std::string inner = host.substr(1, host.size() - 2);
        return ::inet_pton(AF_INET6, inner.c_str(), bytes.data()) == 1 && is_local_ipv6(bytes);
    }
    // The parser writes every IPv4 form it accepts as dotted decimal.
    if (const auto v4 = engine::whatwg::parse_ipv4(host)) return is_local_ipv4(*v4);
    return is_local_domain(host);
}

LinkList links_from_text(std::string_view text) {
    LinkList list;
    std::unordered_set<std::string_view> taken;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = trim_nul_and_white_space(text.substr(start, end - start));
        start = end + 1;
        const auto url = engine::parse_whatwg_url(piece);
        if (!url || (url->scheme != "http" && url->scheme != "https" && url->scheme != "ftp")) continue;
        if (is_local_host(*url)) {
            ++list.left_out;
            continue;
        }
        if (taken.insert(piece).second) list.links.emplace_back(piece);
    }
    return list;
}

}  // namespace harvel::cnl
