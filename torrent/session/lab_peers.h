#pragma once
// The test hook that hands every torrent the program starts some peers of
// a lab swarm: QRV_TEST_LAB_PEERS ("a.b.c.d:p, [v6]:p, …"), read at every
// call, and only in the off-screen test run (QRV_OFFSCREEN exactly "1",
// read once).

#include <string>
#include <vector>

namespace harvel::torrent {

// The peers in the text's order; pieces that are no socket address are
// skipped.
std::vector<std::string> lab_peers();
// The same on given values of the two variables (null: unset).
std::vector<std::string> lab_peers_of(const char* offscreen, const char* peers);

}  // namespace harvel::torrent
