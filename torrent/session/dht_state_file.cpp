/*
 * Converts the engine's DHT state to JSON and back. Saving writes each node id as 40 hex digits
 * beside its address, and the IPv4 and IPv6 nodes as address and port pairs in two lists. Reading
 * checks each entry before using it and gives up on the first bad one, so the caller gets a whole
 * state or none. hex_of and id_of must stay each other's inverse.
 */
#include "torrent/session/dht_state_file.h"


#include <nlohmann/json.hpp>

#include "i18n/atomic_save.h"
#include "torrent/session/session_files.h"

namespace harvel::torrent {
namespace {

using nlohmann::json;

json endpoints(const std::vector<lt::udp::endpoint>& nodes) {
    json list = json::array();
    for (const auto& node : nodes) list.push_back(json{{"address", node.address().to_string()}, {"port", node.port()}});
    return list;
}

// `nodes` may already hold entries when this returns false; read_dht_state then throws the whole
// state away.
bool read_endpoints(const json& list, std::vector<lt::udp::endpoint>& nodes) {
    if (!list.is_array()) return false;
    for (const auto& node : list) {
        // On a const json, [] with an absent key is undefined, so contains must run first, and get
        // throws on a wrong type, so the type tests come before it.
        if (!node.is_object() || !node.contains("address") || !node["address"].is_string() ||
            !node.contains("port") || !node["port"].is_number_unsigned() || node["port"].get<unsigned>() > 65535) {
            return false;
        }
        boost::system::error_code error;
        const auto address = lt::make_address(node["address"].get<std::string>(), error);
        if (error) return false;
        nodes.emplace_back(address, static_cast<std::uint16_t>(node["port"].get<unsigned>()));
    }
    return true;
}

std::string hex_of(const lt::sha1_hash& id) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : id) {
        // High half first: the byte 0xa7 becomes 'a' and then '7'.
        text += digits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
        text += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return text;
}

bool id_of(const std::string& text, lt::sha1_hash& id) {
    if (text.size() != 2 * lt::sha1_hash::size()) return false;
    // Takes lower case only, as hex_of writes it; -1 marks any other character. For "a7", 10 * 16
    // + 7 gives 167.
    const auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (std::size_t i = 0; i < lt::sha1_hash::size(); ++i) {
        const int high = value(text[2 * i]);
        const int low = value(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        id[static_cast<int>(i)] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

}  // namespace

std::optional<lt::dht::dht_state> read_dht_state(const std::filesystem::path& torrents_folder) {
    const auto text = read_whole_file(torrents_folder / dht_state_name);
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value instead of a throw.
    const json document = json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    lt::dht::dht_state state;
    const auto ids = document.find("ids");
    // `ids` must be there, even if empty, while the node lists below may be missing and then read
    // as empty.
    if (ids == document.end() || !ids->is_array()) return std::nullopt;
    for (const auto& entry : *ids) {
        if (!entry.is_object() || !entry.contains("address") || !entry["address"].is_string() ||
            !entry.contains("id") || !entry["id"].is_string()) {
            return std::nullopt;
        }
        boost::system::error_code error;
        const auto address = lt::make_address(entry["address"].get<std::string>(), error);
        lt::sha1_hash id;
        if (error || !id_of(entry["id"].get<std::string>(), id)) return std::nullopt;
        state.nids.emplace_back(address, id);
    }
    if (!read_endpoints(document.value("nodes", json::array()), state.nodes) ||
        !read_endpoints(document.value("nodes6", json::array()), state.nodes6)) {
        return std::nullopt;
    }
    return state;
}

void save_dht_state(const std::filesystem::path& torrents_folder, const lt::dht::dht_state& state) {
    json ids = json::array();
    for (const auto& [address, id] : state.nids) {
        ids.push_back(json{{"address", address.to_string()}, {"id", hex_of(id)}});
    }
    const json document{{"ids", ids}, {"nodes", endpoints(state.nodes)}, {"nodes6", endpoints(state.nodes6)}};
    (void)i18n::atomic_write_with(i18n::FileAccess::Private, torrents_folder / dht_state_name, document.dump());
}

}  // namespace harvel::torrent
