// Talking to a running monitor: records arrive in the order sent and the
// waiting senders return once answered; a withheld answer keeps its sender
// waiting without handing it to another thread; a monitor that closes or
// is killed costs the application nothing, not even a log line.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "crash/monitor_client.h"
#include "crash/tests/monitor_rig.h"

namespace harvel::crash {
namespace {

using test::Frame;
using test::RuntimeFolder;
using test::ScriptedMonitor;
using test::test_log_text;

std::vector<std::uint32_t> kinds_of(const std::vector<Frame>& frames) {
    std::vector<std::uint32_t> kinds;
    for (const Frame& frame : frames) kinds.push_back(frame.kind);
    return kinds;
}

const Session session{.version = "1.0",
                      .commit = "c",
                      .install = "test",
                      .os = "linux",
                      .os_version = "12",
                      .arch = "x86_64",
                      .language = "system",
                      .dark = false,
                      .pid = 42,
                      .exe = "/x/harvel",
                      .started = 1700000000,
                      .renderer = "", .socket_note = ""};
const Panic panic{"boom", "a.cpp:1:1", "main", "0: f"};
const Freeze freeze{.ui_thread = 9, .main = true, .seconds = 8, .busy = {}, .step = "draw"};

struct Connected {
    explicit Connected(const std::vector<std::string>& plan) : monitor(plan) {
        test_log_text();  // logging set up before the start logs
        client = test::start_monitor(ScriptedMonitor::program(), monitor.data());
        monitor.started();
    }
    RuntimeFolder runtime;
    ScriptedMonitor monitor;
    std::shared_ptr<MonitorClient> client;
};

TEST(MonitorExchange, RecordsArriveInOrderAndWaitingSendersAreAnswered) {
    Connected link({});
    ASSERT_TRUE(link.client);
    const AppState state{2, 1, 1, {"main"}, 1.25f};
    link.client->send_session(session);
    link.client->send_app_state(state);
    link.client->send_app_state(state);
    link.client->send_answers_again();
    link.client->send_freeze(freeze);
    link.client->send_panic(panic);
    EXPECT_TRUE(link.client->request_dump({0x1000, 42, 43, simulated_exception_code}));
    // A panic whose text cannot be written still pings.
    link.client->send_panic({"\xFF", "", "", ""});
    link.client->send_closing();

    // Every waiting sender returned after its Pong, so all of it has arrived.
    const auto frames = link.monitor.frames();
    EXPECT_EQ(kinds_of(frames), (std::vector<std::uint32_t>{5, 10, 8, 7, 2, 6, 2, 0, 2, 9, 2}));
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(frames[0].body, *write_session(session));
    EXPECT_EQ(frames[1].body, *write_app_state(state));
    EXPECT_EQ(frames[3].body, *write_freeze(freeze));
    EXPECT_EQ(frames[5].body, *write_panic(panic));
    EXPECT_EQ(frames[7].length, crash_context_size);
    EXPECT_EQ(frames[9].length, 0u);
}

TEST(MonitorExchange, AWithheldAnswerKeepsItsSenderWaitingAndGoesToNoOtherThread) {
    Connected link({"withhold"});
    ASSERT_TRUE(link.client);
    std::atomic<bool> dumped = false;
    std::atomic<bool> dump_returned = false;
    std::thread dumping([&] {
        dumped = link.client->request_dump({0, 42, 42, simulated_exception_code});
        dump_returned = true;
    });
    link.monitor.frames(1);
    std::atomic<bool> panic_returned = false;
    std::thread panicking([&] {
        link.client->send_panic(panic);
        panic_returned = true;
    });
    // The monitor holds its answer back: nobody can have returned.
    EXPECT_EQ(kinds_of(link.monitor.frames(1)), (std::vector<std::uint32_t>{0}));
    EXPECT_FALSE(dump_returned);
    EXPECT_FALSE(panic_returned);
    link.monitor.release();
    dumping.join();
    panicking.join();
    EXPECT_TRUE(dumped);
    EXPECT_EQ(kinds_of(link.monitor.frames()), (std::vector<std::uint32_t>{0, 6, 2}));
    EXPECT_TRUE(link.client->ping_monitor());
}

TEST(MonitorExchange, AConnectionClosedBeforeThePongEndsTheWait) {
    Connected link({"close_at_ping"});
    ASSERT_TRUE(link.client);
    const std::string before = test_log_text();
    link.client->send_panic(panic);
    EXPECT_EQ(kinds_of(link.monitor.frames(2)), (std::vector<std::uint32_t>{6, 2}));
    link.client->send_closing();
    EXPECT_FALSE(link.client->ping_monitor());
    EXPECT_EQ(test_log_text(), before);
}

TEST(MonitorExchange, AMonitorKilledMidSendCostsNothing) {
    Connected link({"stall_after_header"});
    ASSERT_TRUE(link.client);
    const std::string before = test_log_text();
    // More than the socket takes, so the send is still going on when the
    // monitor dies.
    Panic large = panic;
    large.backtrace = std::string(8 * 1024 * 1024, 'b');
    std::thread sending([&] { link.client->send_panic(large); });
    const auto stalled = link.monitor.frames(1);
    ASSERT_EQ(kinds_of(stalled), (std::vector<std::uint32_t>{6}));
    link.monitor.kill();
    sending.join();

    link.client->send_panic(panic);
    link.client->send_freeze(freeze);
    link.client->send_closing();
    EXPECT_FALSE(link.client->request_dump({0, 42, 42, simulated_exception_code}));
    EXPECT_FALSE(link.client->ping_monitor());
    EXPECT_EQ(test_log_text(), before);
}

}  // namespace
}  // namespace harvel::crash
