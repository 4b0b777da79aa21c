#pragma once
// A session of the test's own on loopback and a swarm seeding a torrent
// of seeded random bytes, for the tests of the session's operations.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent::ops_rig {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The statistics thread refreshes the table every 200 ms: its readers look.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A session of the test's own on 127.0.0.1, on a runtime of two workers.
class OpsRig {
public:
    explicit OpsRig(std::optional<std::vector<std::string>> dht_nodes = std::nullopt, fs::path torrents = {},
                    ListedKeys listed = {})
        : torrents_(torrents.empty() ? folder_.path() / "torrents" : std::move(torrents)), handles_(runtime_.executor()) {
        SessionConfig config;
        config.folder = torrents_;
        config.local_only = true;
        config.dht = dht_nodes.has_value();
        config.dht_nodes = std::move(dht_nodes);
        handles_.wanted = config;
        auto started = run(start_torrent_session(handles_, std::move(listed)));
        EXPECT_TRUE(started) << (started ? "" : started.error());
        if (started) session_ = *started;
    }
    ~OpsRig() {
        session_.reset();
        run(stop_torrent_session(handles_));
    }

    template <typename T>
    T run(asio::awaitable<T> task) {
        return asio::co_spawn(runtime_.context(), std::move(task), asio::use_future).get();
    }
    template <typename T>
    std::future<T> spawn(asio::awaitable<T> task) {
        return asio::co_spawn(runtime_.context(), std::move(task), asio::use_future);
    }

    const SharedSession& session() const { return session_; }
    fs::path torrents() const { return torrents_; }
    fs::path downloads() const { return folder_.path() / "downloads"; }
    const testing::TempFolder& folder() const { return folder_; }
    SessionHandles& handles() { return handles_; }
    engine::Runtime& runtime() { return runtime_; }

    // Until the engine holds none of its torrents (10 s at most).
    bool engine_empties() const {
        return eventually([&] { return engine_keys(*session_).empty(); }, 10s);
    }

    // Until the torrent's entry shows it finished (60 s at most).
    bool finishes(const std::string& key) {
        TorrentTable& table = session_table(*session_);
        const bool done = eventually([&] {
            const auto snapshot = torrent_snapshot(table, key);
            return snapshot && snapshot->phase == 2;
        }, 60s);
        if (const auto snapshot = torrent_snapshot(table, key); !done && snapshot) {
            ADD_FAILURE() << "phase " << int(snapshot->phase) << ", " << snapshot->have_bytes << " of "
                          << snapshot->total_bytes << " bytes, peers " << snapshot->live_peers << "/"
                          << snapshot->known_peers << " " << snapshot->error.value_or("");
        }
        return done;
    }

private:
    engine::Runtime runtime_{2};
    testing::TempFolder folder_;
    fs::path torrents_;
    SessionHandles handles_;
    SharedSession session_;
};

// A torrent of seeded random bytes and its swarm of seeders on 127.1N.0.1.
struct Shared {
    testing::TempFolder payload;
    std::string key;
    std::unique_ptr<testing::TorrentSwarm> swarm;

    Shared(const std::string& name, const std::vector<std::uint64_t>& sizes, int seeders,
           std::vector<std::string> nodes = {}) {
        auto made = testing::make_swarm_torrent(payload.path(), name, sizes);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        if (made) key = *made;
        testing::SwarmPlan plan;
        plan.nodes = std::move(nodes);
        for (int i = 0; i < seeders; ++i) {
            plan.seeders.push_back({"127.1" + std::to_string(i) + ".0.1", payload.path() / (name + ".torrent"),
                                    payload.path(), 0, !plan.nodes.empty()});
        }
        auto started = testing::TorrentSwarm::start(plan);
        EXPECT_TRUE(started) << (started ? "" : started.error());
        if (started) swarm = std::move(*started);
    }
    std::string metainfo(const std::string& name) const { return testing::read_file(payload.path() / (name + ".torrent")); }
};

// A torrent whose data lies in `folder`, added there so its check runs.
struct OnDisk {
    testing::TempFolder folder;
    std::string key;
    std::string metainfo;
    // One size: the file disk.bin; more: the folder disk.bin of part0.bin, ...
    explicit OnDisk(const std::vector<std::uint64_t>& sizes) {
        auto made = testing::make_swarm_torrent(folder.path(), "disk.bin", sizes, 1 << 20);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        if (made) key = *made;
        metainfo = testing::read_file(folder.path() / "disk.bin.torrent");
    }
};

inline EngineState state(OpsRig& rig, const std::string& key) {
    return engine_state(*rig.session(), key).value_or(EngineState::Failed);
}

inline bool becomes(OpsRig& rig, const std::string& key, EngineState wanted) {
    return eventually([&] { return state(rig, key) == wanted; }, 30s);
}

}  // namespace harvel::torrent::ops_rig
