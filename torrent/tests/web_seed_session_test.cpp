// A .torrent's web seed on this computer, outside the loopback test mode:
// the engine never holds it, so a listener there is never asked, where it
// was asked a dozen times in as many seconds. The same for a tracker and a
// web seed on a name that resolves here.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/tests/run_on.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::run_on;

// A TCP listener on 127.0.0.1 that counts the connections it is offered.
class CountingListener {
public:
    CountingListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no listener";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int accepted = ::accept(socket_, nullptr, nullptr);
                if (accepted >= 0) {
                    ++connections_;
                    ::close(accepted);
                } else {
                    std::this_thread::sleep_for(20ms);
                }
            }
        });
    }
    ~CountingListener() {
        stop_ = true;
        thread_.join();
        ::close(socket_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// The session the program would start, but for discovery, bound to
// loopback so that a test calls nothing past it.
SessionConfig loopback_bound_config(const fs::path& folder) {
    SessionConfig config;
    config.folder = folder / "torrents";
    config.bind = asio::ip::make_address("127.0.0.1");
    config.dht = false;
    config.upnp = false;
    config.lsd = false;
    return config;
}

// This computer's own name when every address it resolves to is a loopback
// one (as /etc/hosts most often has it); none otherwise.
std::optional<std::string> own_name_on_loopback() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    addrinfo* found = nullptr;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return std::nullopt;
    bool loopback = found != nullptr;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        if (at->ai_family == AF_INET) {
            loopback &= (ntohl(reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr) >> 24) == 127;
        } else {
            loopback &= at->ai_family == AF_INET6 &&
                        IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr);
        }
    }
    ::freeaddrinfo(found);
    return loopback ? std::optional<std::string>(name) : std::nullopt;
}

TEST(WebSeeds, AWebSeedOnThisComputerIsNeverAskedOutsideTheTestMode) {
    const CountingListener listener;
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "local.bin", {300000});
    ASSERT_TRUE(key) << key.error();
    const std::string seed = "http://127.0.0.1:" + std::to_string(listener.port()) + "/local.bin";
    // "url-list" sorts after every key the fixture's metainfo holds.
    std::string metainfo = testing::read_file(payload.path() / "local.bin.torrent");
    metainfo.insert(metainfo.size() - 1, "8:url-list" + std::to_string(seed.size()) + ":" + seed);

    engine::Runtime runtime{2};
    const testing::TempFolder folder;
    SessionHandles handles(runtime.executor());
    handles.wanted = loopback_bound_config(folder.path());
    const auto session = run_on(runtime, start_torrent_session(handles, {}));
    ASSERT_TRUE(session) << session.error();
    const auto added = run_on(runtime, add_torrent_to_session(*session, {metainfo, folder.path() / "downloads", {}, {}, false}));
    ASSERT_TRUE(added) << torrent_error_display(added.error());
    EXPECT_EQ(*added, *key);
    EXPECT_TRUE(peek::web_seeds(**session, *added).empty());
    // A kept web seed is asked within a second of the start; wait longer.
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(listener.connections(), 0);
    run_on(runtime, stop_torrent_session(handles));
}

// The name is looked up before the engine gets the torrent: the tracker
// and web seed on it never reach the engine, those on a public address
// written out do.
TEST(WebSeeds, ATrackerAndWebSeedOnANameThatResolvesHereNeverReachTheEngine) {
    const auto own = own_name_on_loopback();
    if (!own) GTEST_SKIP() << "this computer's name does not resolve to loopback alone here";
    const CountingListener listener;
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "named.bin", {300000});
    ASSERT_TRUE(key) << key.error();
    const std::string at = "http://" + *own + ":" + std::to_string(listener.port());
    const std::string elsewhere = "http://203.0.113.9";
    const auto s = [](const std::string& text) { return std::to_string(text.size()) + ":" + text; };
    std::string metainfo = testing::read_file(payload.path() / "named.bin.torrent");
    // "announce-list" sorts before every key of the fixture's metainfo,
    // "url-list" after them.
    metainfo.insert(1, "13:announce-list" + ("ll" + s(at + "/announce") + "el" + s(elsewhere + "/announce") + "ee"));
    metainfo.insert(metainfo.size() - 1, "8:url-list" + ("l" + s(at + "/named.bin") + s(elsewhere + "/named.bin") + "e"));

    engine::Runtime runtime{2};
    const testing::TempFolder folder;
    SessionHandles handles(runtime.executor());
    handles.wanted = loopback_bound_config(folder.path());
    const auto session = run_on(runtime, start_torrent_session(handles, {}));
    ASSERT_TRUE(session) << session.error();
    const auto added = run_on(runtime, add_torrent_to_session(*session, {metainfo, folder.path() / "downloads", {}, {}, false}));
    ASSERT_TRUE(added) << torrent_error_display(added.error());
    EXPECT_EQ(*added, *key);
    EXPECT_EQ(peek::trackers(**session, *added), std::vector<std::string>{elsewhere + "/announce"});
    EXPECT_EQ(peek::web_seeds(**session, *added), std::vector<std::string>{elsewhere + "/named.bin"});
    EXPECT_EQ(listener.connections(), 0);
    run_on(runtime, stop_torrent_session(handles));
}

}  // namespace
}  // namespace harvel::torrent
