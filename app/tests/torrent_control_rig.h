#pragma once
// A torrent controller on a runtime of its own, its session on 127.0.0.1,
// for the controller's tests; a torrent row of an App over data on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/core/app.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_control.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::app::control_rig {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using torrent::EngineState;
using torrent::ops_rig::eventually;

inline torrent::SessionConfig loopback(const fs::path& torrents) {
    torrent::SessionConfig config;
    config.folder = torrents;
    config.local_only = true;
    config.dht = false;
    return config;
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A controller on a runtime of its own, its session on 127.0.0.1.
struct ControlRig {
    engine::Runtime runtime{2};
    testing::TempFolder folder;
    fs::path torrents = folder.path() / "torrents";
    TorrentControl control{runtime.executor(), torrents};

    ControlRig() { control.set_wanted_config(loopback(torrents)); }
    ~ControlRig() { run(torrent::stop_torrent_session(*control.handles())); }

    template <typename T>
    T run(asio::awaitable<T> task) {
        return asio::co_spawn(runtime.context(), std::move(task), asio::use_future).get();
    }
    // What a task that needs the session does.
    torrent::SharedSession need(torrent::ListedKeys listed = {}) {
        auto started = run(torrent::start_torrent_session(*control.handles(), std::move(listed)));
        EXPECT_TRUE(started) << (started ? "" : started.error());
        return started ? *started : nullptr;
    }
    // A torrent whose data lies in the downloads folder, in the session and
    // kept as the application keeps it.
    std::string add_on_disk(const torrent::ops_rig::OnDisk& disk, const torrent::SharedSession& session) {
        auto key = run(torrent::add_torrent_to_session(session, {disk.metainfo, disk.folder.path(), {}, {}, false}));
        EXPECT_TRUE(key) << (key ? "" : torrent::torrent_error_display(key.error()));
        if (!key) return {};
        write_file(kept_torrent_path(torrents, *key), disk.metainfo);
        return *key;
    }
    // Given the test's last reference.
    bool session_ends(torrent::SharedSession session) {
        const std::weak_ptr<torrent::TorrentSession> weak = std::exchange(session, nullptr);
        return eventually([&] { return weak.expired(); }, 10s);
    }
};

// A row of the torrent whose data lies on disk, its .torrent kept.
inline std::uint64_t add_torrent_row(App& app, const torrent::ops_rig::OnDisk& disk) {
    write_file(kept_torrent_path(*app.torrent_control()->torrents_folder(), disk.key), disk.metainfo);
    model::Item row = model::Item::create(app.next_id++, *engine::Url::parse(magnet_link_for(disk.key, "disk.bin")),
                                          disk.folder.path() / "disk.bin", {});
    row.torrent = model::TorrentSpec{};
    row.torrent->hash = disk.key;
    row.torrent->folder = disk.folder.path();
    app.items.push_back(std::move(row));
    return app.items.back().id;
}

}  // namespace harvel::app::control_rig
