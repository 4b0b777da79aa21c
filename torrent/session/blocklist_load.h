#pragma once
// The peer blocklist ("blocklist.p2p", kept as "qrv:FIRST-LAST" lines of
// IPv4 or IPv6 ranges) handed to the engine, which reads no file itself.
// Any line the list reader takes counts, so a hand-made P2P file works too.

#include <libtorrent/ip_filter.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace harvel::torrent {

struct Blocklist {
    lt::ip_filter filter;
    std::size_t ranges = 0;
    std::size_t skipped = 0;  // lines that name no range
};

// None when no line names a range. The list's ranges are blocked on top
// of `base`'s rules.
std::optional<Blocklist> read_blocklist_file(const std::filesystem::path& path, lt::ip_filter base = {});

// The loopback test mode's filter: every address blocked but 127.0.0.0/8,
// so that no peer, tracker or web seed past loopback is ever called.
lt::ip_filter loopback_only_filter();

// Outside that mode: the rule for addresses named elsewhere
// (engine/net/outside_links.h) as the engine's filter, which it applies at
// the moment it connects, to the address connected to: every tracker
// (apply_ip_filter_to_trackers, HTTP and UDP alike, after each of its own
// look-ups and redirects) and web seed (checked before each connection)
// and every peer. Whatever a name answers, now or at a later announce,
// never reaches this computer or its network; the engine has one filter
// for all three, so peers on the local network are refused too.
lt::ip_filter outside_links_filter();

}  // namespace harvel::torrent
