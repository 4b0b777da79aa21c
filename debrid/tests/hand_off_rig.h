#pragma once
// A torrent handed to the services' stand-in, whose listed links point at
// testing/'s HTTP server: the files, the registry of one account, and the
// waits on the hand-off's state.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "debrid/registry.h"
#include "debrid/remote_torrent.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"
#include "engine/tests/rig/http.h"
#include "engine/tests/rig/request_step.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"

namespace harvel::debrid::test {

namespace fs = std::filesystem;

// Bytes that differ from file to file and from place to place.
inline std::string file_bytes(const std::string& name, std::size_t size) {
    // The name sets the start of a simple number sequence, so the same name and size give the same
    // bytes each time. A test can call this again to compare a download with what was served.
    std::string bytes(size, '\0');
    std::uint32_t x = 2166136261U;
    for (char c : name) x = (x ^ static_cast<unsigned char>(c)) * 16777619U;
    for (auto& b : bytes) {
        x = x * 1664525U + 1013904223U;
        // The top byte is taken because the low bits of such a sequence repeat after a few steps.
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

// A file that can't be opened gives an empty text and no error, so compare with content that isn't
// empty.
inline std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Adds the quotes and escapes of a JSON string, ready to be pasted into a body.
inline std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

class HandOffRig : public StandinRig {
  protected:
    // Runs before the members are destroyed, so the transfer thread is settled while the server,
    // folder and registry still exist.
    ~HandOffRig() override { engine::test::settle_transfer_thread(); }

    // Serves `name` at /files/<name> with `size` bytes; gives its address.
    std::string serve(const std::string& name, std::size_t size) {
        server->put("/files/" + name, harvel::testing::Body::bytes(file_bytes(name, size)));
        return server->url("/files/" + name);
    }

    // One retry after 1 ms keeps a failing download short.
    HandOffRequest request(std::optional<std::string> transfer = std::nullopt) const {
        HandOffRequest made;
        made.options = engine::DownloadOptions::defaults();
        made.options.retry_delay = std::chrono::milliseconds(1);
        made.options.retries = 1;
        made.link = constant_url("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567");
        made.folder = folder.path();
        made.transfer = std::move(transfer);
        made.poll_interval = poll;
        // Must be the number of the account that start() registers.
        made.account = 1;
        return made;
    }

    RemoteTorrent start(ServiceKind kind, HandOffRequest made) {
        // The account has to be in the registry before the start, since the request refers to it
        // by number.
        registry.set_accounts({ServiceAccount{token_credential("tok"), 1, kind}}, context);
        return RemoteTorrent::start(registry, std::move(made), runtime.executor());
    }

    // Until `done` holds for the state, 20 s at most.
    template <class F>
    bool until(const RemoteTorrent& torrent, F done) const {
        // Real time, unlike the poll intervals, which step_polls() moves on.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < give_up) {
            if (torrent.state()->with([&](const RemoteTorrentState& s) { return done(s); })) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    engine::DownloadStatus finish(const RemoteTorrent& torrent) const {
        // EXPECT lets the function go on and return: after a timeout the caller gets Starting,
        // along with the log in the failure message.
        EXPECT_TRUE(until(torrent, [](const RemoteTorrentState& s) {
            return s.outcome != engine::DownloadStatus::Starting;
        })) << "still starting; its log: " << ::testing::PrintToString(log_of(torrent));
        return torrent.state()->with([](const RemoteTorrentState& s) { return s.outcome; });
    }

    // The service's stages, one poll interval each.
    void step_polls(int count) {
        // Each step first waits for the hand-off to ask for its next poll, so no step is lost.
        for (int i = 0; i < count; ++i) advance_after_wait_of(poll);
    }

    std::vector<std::string> log_of(const RemoteTorrent& torrent) const {
        std::vector<std::string> lines;
        // The lines are copied out, so the caller holds nothing of the shared state.
        torrent.state()->with([&](const RemoteTorrentState& s) {
            for (const auto& line : s.log) lines.push_back(line.text);
        });
        return lines;
    }

    std::size_t fetches_of(const std::string& name) const {
        std::size_t seen = 0;
        // Counts requests, not finished downloads: a retry adds one more.
        for (const auto& record : server->requests()) seen += record.head.path() == "/files/" + name ? 1 : 0;
        return seen;
    }

    std::string error_text(const RemoteTorrent& torrent) const {
        return torrent.state()->with([](const RemoteTorrentState& s) { return s.message.value_or(""); });
    }

    static constexpr std::chrono::seconds poll{5};
    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = engine::test::start_server();
    AccountRegistry registry;
};

}  // namespace harvel::debrid::test
