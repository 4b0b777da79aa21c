#pragma once
// The DHT's routing state between sessions, as "dht.json" in the torrents
// folder: node ids and nodes. A damaged file counts as absent.

#include <libtorrent/kademlia/dht_state.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::torrent {

inline constexpr std::string_view dht_state_name = "dht.json";

std::optional<lt::dht::dht_state> read_dht_state(const std::filesystem::path& torrents_folder);
void save_dht_state(const std::filesystem::path& torrents_folder, const lt::dht::dht_state& state);

}  // namespace harvel::torrent
