/*
 * Turns the text of the kernel's two route tables into gateway addresses for one adapter. Each
 * table is cut into lines and words, lines that are not default routes through the adapter are
 * passed over, and the next hop is decoded from hex byte by byte. The words are views into the
 * table text, so that text must outlive the parsing; the addresses returned are independent of it.
 */
#include "app/netwatch/default_routes.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

namespace harvel::app {
namespace {

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

template <class Each>
void for_each_line(std::string_view table, Each each) {
    std::size_t at = 0;
    while (at < table.size()) {
        // A last line without a newline ends at the table's end; the next start then lies past the
        // size and the loop stops.
        const std::size_t end = std::min(table.find('\n', at), table.size());
        each(words_of(table.substr(at, end - at)));
        at = end + 1;
    }
}

bool hex_byte(std::string_view two, unsigned char& out) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
    // Both characters must be digits: for 0G the parser would stop after the 0 and report success,
    // so the end position is checked as well.
    if (error != std::errc{} || end != two.data() + two.size()) return false;
    out = static_cast<unsigned char>(value);
    return true;
}

// A table that can't be opened reads as empty text, which yields no gateways rather than an error.
std::string read_table(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<asio::ip::address> default_gateways_v4(std::string_view table, std::string_view adapter) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the
    // addresses are the kernel's network-order words printed as numbers,
    // so their bytes come lowest first.
    std::vector<asio::ip::address> gateways;
    for_each_line(table, [&](const std::vector<std::string_view>& words) {
        // The mask has to be zero as well as the destination, because a route covering half the
        // address space also starts at zero.
        if (words.size() < 8 || words[0] != adapter || words[1] != "00000000" || words[7] != "00000000") return;
        // A zero gateway means the route has no router, so there is no next hop to report.
        if (words[2].size() != 8 || words[2] == "00000000") return;
        asio::ip::address_v4::bytes_type bytes{};
        for (std::size_t at = 0; at < 4; ++at) {
            // Pairs are taken from the right: 0102000A gives 0A, 00, 02, 01, that is the bytes 10,
            // 0, 2, 1.
            if (!hex_byte(words[2].substr(6 - 2 * at, 2), bytes[at])) return;
        }
        gateways.emplace_back(asio::ip::address_v4(bytes));
    });
    return gateways;
}

std::vector<asio::ip::address> default_gateways_v6(std::string_view table, std::string_view adapter) {
    // Destination, its prefix length, source, its prefix length, next hop,
    // metric, use counts, flags, device.
    constexpr std::string_view anywhere = "00000000000000000000000000000000";
    std::vector<asio::ip::address> gateways;
    for_each_line(table, [&](const std::vector<std::string_view>& words) {
        if (words.size() < 10 || words[9] != adapter || words[0] != anywhere || words[1] != "00") return;
        if (words[4].size() != anywhere.size() || words[4] == anywhere) return;
        asio::ip::address_v6::bytes_type bytes{};
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            // This table prints the bytes in address order, so pairs are read from the left. A bad
            // pair drops the whole line, not just the byte.
            if (!hex_byte(words[4].substr(2 * at, 2), bytes[at])) return;
        }
        gateways.emplace_back(asio::ip::address_v6(bytes));
    });
    return gateways;
}

std::vector<asio::ip::address> default_gateways(const std::string& adapter) {
    auto gateways = default_gateways_v4(read_table("/proc/net/route"), adapter);
    auto more = default_gateways_v6(read_table("/proc/net/ipv6_route"), adapter);
    gateways.insert(gateways.end(), more.begin(), more.end());
    return gateways;
}

}  // namespace harvel::app
