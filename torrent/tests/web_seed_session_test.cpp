// A .torrent's web seed on this computer, outside the loopback test mode:
// the engine never holds it, so a listener there is never asked, where it
// was asked a dozen times in as many seconds.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

TEST(WebSeeds, AWebSeedOnThisComputerIsNeverAskedOutsideTheTestMode) {
    const CountingListener listener;
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "local.bin", {300000});
    ASSERT_TRUE(key) << key.error();
    const std::string seed = "http://127.0.0.1:" + std::to_string(listener.port()) + "/local.bin";
    // "url-list" sorts after every key the fixture's metainfo holds.
    std::string metainfo = testing::read_file(payload.path() / "local.bin.torrent");
    metainfo.insert(metainfo.size() - 1, "8:url-list" + std::to_string(seed.size()) + ":" + seed);

    // The program's own settings, but for discovery, bound to loopback so
    // that the test calls nothing past it.
    engine::Runtime runtime{2};
    const testing::TempFolder folder;
    SessionHandles handles(runtime.executor());
    SessionConfig config;
    config.folder = folder.path() / "torrents";
    config.bind = asio::ip::make_address("127.0.0.1");
    config.dht = false;
    config.upnp = false;
    config.lsd = false;
    handles.wanted = config;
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

}  // namespace
}  // namespace harvel::torrent
