/*
 * Picks the web and FTP links out of a text and leaves out those that lead into the local network.
 * links_from_text judges a host by its spelling alone, without any look-up.
 * leave_out_local_addresses then takes the resulting list and asks for the addresses behind the
 * remaining hosts, through a function the caller hands in; system_addresses does such a look-up
 * with the system's resolver. Both add to the same left_out count.
 */
#include "cnl/links.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"
#include "engine/whatwg/whatwg_host.h"

namespace harvel::cnl {
namespace {

bool trimmed_away(char32_t c) { return c == U'\0' || engine::is_white_space(c); }

// start begins at the end and end at 0, so a text with nothing to keep leaves them crossed and
// gives an empty view. White space and NULs between kept characters stay.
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

// Dots at the end are dropped first, so "nas." is judged like "nas": a name without a dot, which
// counts as local.
bool is_local_domain(std::string_view name) {
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.find('.') == std::string_view::npos) return true;
    // The leading dot makes a suffix match whole labels: "box.lan" is local, "box.wlan" is not.
    constexpr std::array suffixes{".localhost", ".local", ".internal", ".lan", ".home.arpa", ".intranet"};
    for (const std::string_view suffix : suffixes)
        if (ends_with(name, suffix)) return true;
    return false;
}

}  // namespace

bool is_local_host(const engine::WhatwgUrl& url) {
    if (!url.host || url.host->empty()) return false;
    const std::string& host = *url.host;
    if (host.front() == '[' && host.back() == ']') {
        const auto v6 = engine::parse_ip(std::string_view(host).substr(1, host.size() - 2));
        // A bracketed host that can't be read as an address counts as not local.
        return v6 && engine::is_local_network_ip(*v6);
    }
    // The parser writes every IPv4 form it accepts as dotted decimal.
    if (const auto v4 = engine::whatwg::parse_ipv4(host)) return engine::is_local_network_ipv4(*v4);
    return is_local_domain(host);
}

LinkList links_from_text(std::string_view text) {
    LinkList list;
    // The views point into the caller's text, which outlives this set.
    std::unordered_set<std::string_view> taken;
    std::size_t start = 0;
    // start may equal the size, which gives one last empty piece; it then becomes size + 1 and the
    // loop ends. The empty piece inside "\r\n" is no URL and is skipped like it.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = trim_nul_and_white_space(text.substr(start, end - start));
        start = end + 1;
        const auto url = engine::parse_whatwg_url(piece);
        if (!url || (url->scheme != "http" && url->scheme != "https" && url->scheme != "ftp")) continue;
        if (is_local_host(*url)) {
            // Counted before the check for repeats, so a local link given twice counts twice.
            ++list.left_out;
            continue;
        }
        // Repeats are found by exact spelling, and the link is kept as written, not as the parser
        // would write it.
        if (taken.insert(piece).second) list.links.emplace_back(piece);
    }
    return list;
}

std::vector<asio::ip::address> system_addresses(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing an address again for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    std::vector<asio::ip::address> addresses;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        if (at->ai_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(at->ai_addr);
            // The resolver gives network byte order, while address_v4 takes the number in host
            // order. The IPv6 bytes below are copied as they stand.
            addresses.emplace_back(asio::ip::address_v4(ntohl(v4->sin_addr.s_addr)));
        } else if (at->ai_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(at->ai_addr);
            asio::ip::address_v6::bytes_type bytes{};
            std::copy(std::begin(v6->sin6_addr.s6_addr), std::end(v6->sin6_addr.s6_addr), bytes.begin());
            addresses.emplace_back(asio::ip::address_v6(bytes));
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

void leave_out_local_addresses(LinkList& list, const HostAddresses& addresses) {
    // Remembers the verdict for a host, so ten links to one host cost a single look-up.
    std::unordered_map<std::string, bool> local;
    const auto before = list.links.size();
    std::erase_if(list.links, [&](const std::string& link) {
        const auto url = engine::parse_whatwg_url(link);
        if (!url || !url->host) return false;
        auto [known, fresh] = local.try_emplace(*url->host, false);
        // One local address among several is enough to drop the link. A host without addresses, as
        // after a failed look-up, is kept.
        if (fresh) known->second = std::ranges::any_of(addresses(*url->host), engine::is_local_network_ip);
        return known->second;
    });
    list.left_out += before - list.links.size();
}

}  // namespace harvel::cnl
