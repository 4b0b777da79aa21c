#pragma once
// A BitTorrent swarm as a test peer: testing/torrent_swarm.py over
// Debian's python3-libtorrent, its DHT nodes and seeders each on an
// address of its own (127.N.0.1), started by the test and ended with the
// handle.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::testing {

struct SwarmSeeder {
    std::string address;  // "127.N.0.1"
    std::filesystem::path torrent;
    std::filesystem::path data;  // the folder the payload lies in
    std::uint64_t upload_rate = 0;  // bytes per second, 0: unlimited
    bool dht = false;               // announces on the swarm's DHT nodes
};

// A peer that starts without the payload and waits to be called.
struct SwarmLeecher {
    std::string address;  // "127.N.0.1"
    std::filesystem::path torrent;
};

struct SwarmPlan {
    std::vector<std::string> nodes;  // DHT node addresses
    std::vector<SwarmSeeder> seeders;
    std::vector<SwarmLeecher> leechers;
};

// Payload of seeded random bytes in `folder`/`name` (a single file for one
// size, else a folder of files) and `folder`/`name`.torrent; the v1 info
// hash, or why it could not be made.
std::expected<std::string, std::string> make_swarm_torrent(const std::filesystem::path& folder,
                                                           const std::string& name,
                                                           const std::vector<std::uint64_t>& sizes,
                                                           std::uint32_t piece_length = 16384);

class TorrentSwarm {
  public:
    // Returns once every seeder seeds.
    static std::expected<std::unique_ptr<TorrentSwarm>, std::string> start(const SwarmPlan& plan);
    ~TorrentSwarm();

    const std::vector<std::string>& nodes() const { return nodes_; }      // "127.N.0.1:PORT"
    const std::vector<std::string>& seeders() const { return seeders_; }  // "127.N.0.1:PORT"
    const std::vector<std::string>& leechers() const { return leechers_; }
    void pause();
    void resume();
    // The bytes each seeder has sent, as of its last report (every 100 ms).
    std::vector<std::uint64_t> uploaded() const;
    // The payload bytes each leecher has received, likewise.
    std::vector<std::uint64_t> downloaded() const;
    void stop();

  private:
    TorrentSwarm() = default;
    TempFolder folder_;
    std::unique_ptr<ChildProcess> process_;
    std::vector<std::string> nodes_;
    std::vector<std::string> seeders_;
    std::vector<std::string> leechers_;
    std::vector<std::uint64_t> counter(const char* name) const;
};

}  // namespace harvel::testing
