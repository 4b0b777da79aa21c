// The address watch: with the remote on every private address, a new
// address on the machine restarts the servers within a watch period and
// they listen there; with an address chosen, nothing restarts.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "clients.h"
#include "connections_fixture.h"
#include "engine/net/net_adapter.h"
#include "remote_rig.h"
#include "testing/namespace_rerun.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::remote {
namespace {

using test::ConnectionsTest;

// Given to both the check and the rerun in the namespace test; they must use the same name for the
// inner run to recognise itself.
constexpr const char* in_namespace = "HARVEL_REMOTE_WATCH_NAMESPACE";

// Waits for `done`, at most `limit`.
template <typename Done>
bool within(std::chrono::milliseconds limit, Done&& done) {
    // The condition is tested before the clock, so one that already holds returns without
    // sleeping, and one that turns true during the last sleep still counts.
    const auto end = test::Clock::now() + limit;
    while (!done()) {
        if (test::Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Builds the control directly instead of through a rig, so that a test can choose the adapter list
// it sees.
class WatchTest : public ConnectionsTest {
protected:
    std::shared_ptr<RemoteControl> make(std::function<std::vector<engine::NetAdapter>()> adapters) {
        // The texts function is left empty, and calling an empty std::function throws, so these
        // tests must not ask a server for its texts.
        RemoteLinks links{window.inbox(), {}};
        links.adapters = std::move(adapters);
        return RemoteControl::create(folder.path() / "remote", std::move(links));
    }

    // Two periods and some: what "within about a period" allows a loaded machine.
    std::chrono::milliseconds soon() const { return 2 * limits.watch_period + std::chrono::seconds(3); }

    // The controls are locals of the test bodies, so they are let go before this folder and the
    // window are destroyed.
    testing::TempFolder folder;
    test::StandInWindow window;
};

// The adapter list as the control sees it, changed by the test.
class Adapters {
public:
    void add(const std::string& address) {
        // The watch may list the adapters while the test adds an address.
        std::lock_guard lock(lock_);
        adapter_.ipv4.push_back(asio::ip::make_address_v4(address));
    }
    // The returned function holds a bare pointer to this object, so the object must outlive any
    // control using it; the test declares it before the control for that reason. Each call hands
    // out a copy made under the lock.
    std::function<std::vector<engine::NetAdapter>()> listing() {
        return [this] {
            std::lock_guard lock(lock_);
            return std::vector<engine::NetAdapter>{adapter_};
        };
    }

private:
    std::mutex lock_;
    engine::NetAdapter adapter_{"eth0", {}, {}, {}, 2};
};

// The addresses exist only in the made-up list, so the test follows the generation, which counts
// starts, and not whether a socket could be bound.
TEST_F(WatchTest, ANewAddressRestartsOnlyARemoteOnEveryAddress) {
    Adapters adapters;
    auto everywhere = make(adapters.listing());
    // A listen setting of only spaces means every address, like an empty one. The adapter has no
    // address yet, hence NoAddress, and the watch must run even in that state.
    everywhere->apply_settings({true, 0, " ", {}});
    EXPECT_EQ(everywhere->status(), RemoteStatus(NoAddress{}));
    const std::uint64_t before = everywhere->generation();
    adapters.add("10.255.0.9");
    EXPECT_TRUE(within(soon(), [&] { return everywhere->generation() == before + 1; }));
    // The restart's own watch finds nothing new.
    std::this_thread::sleep_for(2 * limits.watch_period);
    // The new start has to remember the addresses it chose; comparing with the old ones would
    // restart the servers again every period.
    EXPECT_EQ(everywhere->generation(), before + 1);

    // Changing the settings restarts the servers by itself, so the generation to compare with is
    // read after this call, which blocks until the start is done.
    everywhere->apply_settings({true, 0, "127.0.0.1", {}});
    const std::uint64_t chosen = everywhere->generation();
    adapters.add("10.255.0.10");
    // Long enough for a remote on every address to have noticed the change.
    std::this_thread::sleep_for(3 * limits.watch_period);
    EXPECT_EQ(everywhere->generation(), chosen);
}

// Asks the system for its listening TCP sockets, with numeric addresses and no header line, so the
// answer does not rest on the control's own status. If ss cannot be run, the result is false.
bool listens_on(const std::string& socket) {
    const auto listing = testing::program_output({"ss", "-ltnH"});
    return listing && listing->output.find(socket) != std::string::npos;
}

TEST_F(WatchTest, JoiningANetworkMovesTheServers) {
    // The outer run only starts this same test again inside a network namespace and reports its
    // result; the inner run does the work below. The test is skipped where no namespace can be
    // made. The string must keep matching the suite and test name.
    if (!testing::inside_namespace_rerun(in_namespace)) {
        const auto run = testing::rerun_in_network_namespace(in_namespace, "WatchTest.JoiningANetworkMovesTheServers");
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    // A new network namespace starts with even its loopback interface down.
    ASSERT_TRUE(testing::ip_command("link set lo up"));
    // The two ends of a veth pair act as a cable: qrv0 has a working link only once its peer is up
    // too.
    ASSERT_TRUE(testing::ip_command("link add qrv0 type veth peer name qrv0-peer"));
    ASSERT_TRUE(testing::ip_command("link set qrv0-peer up"));
    ASSERT_TRUE(testing::ip_command("link set qrv0 up"));
    ASSERT_TRUE(testing::ip_command("addr add 192.168.7.1/24 dev qrv0"));

    // A namespace of its own: the usual port is free.
    auto control = make(engine::list_adapters);
    control->apply_settings({true, default_port, "", {}});
    const RemoteStatus first = control->status();
    ASSERT_TRUE(std::holds_alternative<Listening>(first));
    const std::uint16_t port = std::get<Listening>(first).sockets.at(0).port();
    EXPECT_TRUE(listens_on("192.168.7.1:" + std::to_string(port)));
    // Checked before the address is added, so that finding it later shows a change.
    EXPECT_FALSE(listens_on("192.168.7.7:" + std::to_string(port)));

    ASSERT_TRUE(testing::ip_command("addr add 192.168.7.7/24 dev qrv0"));
    const asio::ip::tcp::endpoint added{asio::ip::make_address("192.168.7.7"), port};
    EXPECT_TRUE(within(soon(), [&] {
        // Kept in a local because `listening` points into it; a pointer into the returned
        // temporary would dangle.
        const RemoteStatus now = control->status();
        const auto* listening = std::get_if<Listening>(&now);
        return listening != nullptr && std::ranges::find(listening->sockets, added) != listening->sockets.end();
    }));
    EXPECT_TRUE(listens_on("192.168.7.7:" + std::to_string(port)));

    // From here one address is chosen, so another on the same interface must not cause a restart.
    control->apply_settings({true, default_port, "192.168.7.7", {}});
    const std::uint64_t chosen = control->generation();
    ASSERT_TRUE(testing::ip_command("addr add 192.168.7.8/24 dev qrv0"));
    std::this_thread::sleep_for(3 * limits.watch_period);
    EXPECT_EQ(control->generation(), chosen);
}

}  // namespace
}  // namespace harvel::remote
