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

}  // namespace harvel::torrent
