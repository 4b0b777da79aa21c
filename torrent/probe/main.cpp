// torrent_session_probe TORRENTS DOWNLOADS FILE.torrent PEER RESUME_MS
//
// A torrent session of its own on 127.0.0.1 over the torrents folder
// TORRENTS: the torrent kept there comes back (and is resumed), else it is
// added into DOWNLOADS from PEER. Prints "saved N" (the pieces its resume
// file records before the start), "restored N" once the session is up,
// "have N" every 100 ms and "finished" at the end, then stops the session
// and exits 0. The resume data is saved every RESUME_MS. For the tests
// that kill it part way.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/async/runtime.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"

using namespace harvel;
using namespace harvel::torrent;

namespace {

template <typename T>
T run(engine::Runtime& runtime, asio::awaitable<T> task) {
    return asio::co_spawn(runtime.context(), std::move(task), asio::use_future).get();
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: torrent_session_probe TORRENTS DOWNLOADS FILE.torrent PEER RESUME_MS\n");
        return 2;
    }
    const std::filesystem::path torrents = argv[1];
    const std::filesystem::path downloads = argv[2];
    const auto metainfo = read_whole_file(argv[3]);
    const std::string peer = argv[4];
    const auto info = metainfo ? read_torrent_info(*metainfo) : std::unexpected(TorrentError{});
    if (!info) {
        std::fprintf(stderr, "not a torrent: %s\n", argv[3]);
        return 2;
    }
    const std::string key = info->info_hash;
    say("saved " + std::to_string(saved_piece_count(kept_resume_path(torrents / "session", key)).value_or(0)));

    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    SessionConfig config;
    config.folder = torrents;
    config.local_only = true;
    config.dht = false;
    handles.wanted = config;
    handles.resume_every = std::chrono::milliseconds(std::stoi(argv[5]));
    const auto session = run(runtime, start_torrent_session(handles, {key}));
    if (!session) {
        std::fprintf(stderr, "%s\n", session.error().c_str());
        return 1;
    }
    if (torrent_piece_count(**session, key)) {
        // Peers asked before the resume data is read are turned away, and
        // the engine waits a minute before it asks them again.
        for (int i = 0; i < 500 && !pieces_known(**session, key); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (const auto refused = run(runtime, resume_torrent(*session, key))) {
            std::fprintf(stderr, "%s\n", torrent_error_display(*refused).c_str());
            return 1;
        }
        connect_torrent_peers(**session, key, {peer});
    } else {
        const auto added = run(runtime, add_torrent_to_session(*session, {*metainfo, downloads, {}, {peer}, false}));
        if (!added) {
            std::fprintf(stderr, "%s\n", torrent_error_display(added.error()).c_str());
            return 1;
        }
    }
    say("restored " + std::to_string(torrent_piece_count(**session, key).value_or(0)));
    const int pieces = static_cast<int>((info->files.front().size + info->piece_length - 1) / info->piece_length);
    for (;;) {
        const int have = torrent_piece_count(**session, key).value_or(0);
        say("have " + std::to_string(have));
        if (have == pieces) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run(runtime, stop_torrent_session(handles));
    say("finished");
    return 0;
}
