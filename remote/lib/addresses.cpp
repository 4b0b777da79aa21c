/*
 * Turns the adapter list and the listen setting into the addresses to bind, and bound sockets into
 * the text and ranks they are shown by. Nothing is kept between calls, so a change of adapters
 * shows only when the caller passes a fresh list. A setting that matches nothing gives an empty
 * list, which the caller must handle.
 */
#include "remote/lib/addresses.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/naming/unicode_text.h"

namespace harvel::remote {

namespace {

constexpr std::size_t longest_name = 63;

std::optional<asio::ip::address> parse_address(std::string_view text) {
    asio::error_code error;
    const auto address = asio::ip::make_address(std::string(text), error);
    if (error) return std::nullopt;
    return address;
}

std::optional<std::string> file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read to the end rather than by size, because files under /proc report a size of zero.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void add_all(std::vector<asio::ip::address>& into, const engine::NetAdapter& adapter) {
    for (const auto& v4 : adapter.ipv4) into.emplace_back(v4);
    for (const auto& v6 : adapter.ipv6) into.emplace_back(v6);
}

bool holds(const std::vector<engine::NetAdapter>& adapters, const asio::ip::address& address) {
    std::vector<asio::ip::address> all;
    for (const auto& adapter : adapters) add_all(all, adapter);
    return std::ranges::find(all, address) != all.end();
}

}  // namespace

bool is_private_address(const asio::ip::address& address) {
    if (address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return bytes[0] == 10 || (bytes[0] == 172 && bytes[1] >= 16 && bytes[1] <= 31) ||
               (bytes[0] == 192 && bytes[1] == 168);
    }
    // A /7 leaves the eighth bit free, hence two possible first bytes.
    const auto first = address.to_v6().to_bytes()[0];
    return first == 0xfc || first == 0xfd;
}

std::vector<asio::ip::address> listen_addresses(std::string_view listen,
                                                const std::vector<engine::NetAdapter>& adapters) {
    const std::string_view trimmed = engine::trim_white_space(listen);
    std::vector<asio::ip::address> chosen;
    if (trimmed.empty()) {
        std::vector<asio::ip::address> all;
        for (const auto& adapter : adapters) add_all(all, adapter);
        std::ranges::copy_if(all, std::back_inserter(chosen), is_private_address);
    } else {
        // Brackets are dropped for parsing only: [fd00::5] is read as fd00::5, while adapter names
        // are compared with the brackets still on.
        std::string_view bare = trimmed;
        while (bare.starts_with('[')) bare.remove_prefix(1);
        while (bare.ends_with(']')) bare.remove_suffix(1);
        if (const auto address = parse_address(bare)) {
            if (address->is_unspecified()) return {};
            if (address->is_loopback() || holds(adapters, *address)) chosen.push_back(*address);
        } else {
            for (const auto& adapter : adapters) {
                if (engine::equals_ascii_nocase(adapter.name, trimmed)) add_all(chosen, adapter);
            }
        }
    }
    // std::unique drops only neighbours, so the sort must come first. The fixed order also lets
    // RemoteControl::restart_if_moved compare two lists with ==, whatever order the adapters came
    // in.
    std::ranges::sort(chosen);
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

int address_rank(const asio::ip::address& address) {
    // Tested before the family, so that ::1 gets 5 and not 4.
    if (address.is_loopback()) return 5;
    if (address.is_v6()) return 4;
    const auto bytes = address.to_v4().to_bytes();
    if (bytes[0] == 192) return 0;
    if (bytes[0] == 10) return 1;
    if (bytes[0] == 172 && bytes[1] >= 16 && bytes[1] <= 31) return 2;
    return 3;
}

std::string socket_text(const asio::ip::tcp::endpoint& socket) {
    const std::string host = socket.address().to_string();
    const std::string port = std::to_string(socket.port());
    return socket.address().is_v6() ? "[" + host + "]:" + port : host + ":" + port;
}

std::string page_address(const asio::ip::tcp::endpoint& socket) { return "https://" + socket_text(socket) + "/"; }

std::optional<std::string> computer_name() {
    std::optional<std::string> raw;
    if (const char* set = std::getenv("COMPUTERNAME"); set != nullptr && engine::is_valid_utf8(set)) raw = set;
    if (!raw) raw = file_text("/proc/sys/kernel/hostname");
    if (!raw) raw = file_text("/etc/hostname");
    if (!raw) return std::nullopt;
    std::string name = engine::ascii_lower(engine::trim_white_space(*raw));
    // The first source that gives text is final: a name of 64 bytes yields nullopt, not a look at
    // the next source.
    if (name.empty() || name.size() > longest_name) return std::nullopt;
    return name;
}

}  // namespace harvel::remote
