// The deadlines of a connection: its first byte, the TLS handshake, each
// request head, and the idle limit, which a client that keeps requesting
// never reaches.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "clients.h"
#include "connections_fixture.h"
#include "remote_rig.h"
#include "testing/program_output.h"

namespace harvel::remote {
namespace {

using test::ConnectionsTest;
using test::TlsClient;
using test::timed;

// The empty answer matters as much as the time: a client that never began TLS gets no alert or
// error page, just the close.
TEST_F(ConnectionsTest, ASilentConnectionIsClosedWithoutAWord) {
    test::RemoteRig rig;
    test::PlainClient client(rig.port());
    std::string answer;
    expect_closed_at(timed([&] { answer = client.read_to_end(); }), limits.first_byte);
    EXPECT_EQ(answer, "");
}

// The script does the stalling and prints the seconds it was kept, which are then held to the
// handshake limit.
TEST_F(ConnectionsTest, OpensslPausedAfterItsHelloIsClosedAtTheHandshakeLimit) {
    test::RemoteRig rig;
    const auto script = std::filesystem::path(HARVEL_TEST_DATA).parent_path() / "connections" / "stalled_handshake.py";
    // In seconds, and 10 more than the limit, so the script is told to allow more time than the
    // server should need.
    const auto limit = std::chrono::duration<double>(limits.handshake + std::chrono::seconds(10)).count();
    const auto run = testing::program_output(
        {"/usr/bin/python3", script.string(), std::to_string(rig.port()), std::to_string(limit)});
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->output;
    // Output that is not a number reads as 0 and fails the lower bound below.
    const std::chrono::duration<double> took(std::strtod(run->output.c_str(), nullptr));
    expect_closed_at(std::chrono::duration_cast<test::Clock::duration>(took), limits.handshake);
}

// Each byte comes well within the idle limit; the head or the body as a
// whole does not.
TEST_F(ConnectionsTest, AHeadOrBodySentByteByByteIsCutAtItsLimit) {
    test::RemoteRig rig;
    struct Case {
        std::string_view what;
        std::string at_once;
        std::string by_bytes;
        std::chrono::milliseconds gap;
        std::chrono::milliseconds limit;
    };
    // With a head limit of 1000 ms the gap is 550 ms: bytes go at 0 and 550, and the cut comes at
    // 1000, before the third. For the body, the head is sent at once so that only the body limit
    // is running, and a byte every third of the idle limit keeps the idle limit from striking
    // first.
    const Case cases[] = {
        {"head", "", test::get_request("/api/texts"), limits.head / 2 + std::chrono::milliseconds(50), limits.head},
        {"body",
         "POST /api/pair HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n",
         std::string(1000, '{'), limits.idle / 3, limits.body},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        // A new connection for each case, since the previous one was cut.
        TlsClient client(rig.port());
        ASSERT_TRUE(client.handshaken());
        ASSERT_TRUE(client.send(one.at_once));
        bool quiet = false;
        expect_closed_at(timed([&] { quiet = client.trickle(one.by_bytes, one.gap); }), one.limit);
        EXPECT_TRUE(quiet);
    }
}

TEST_F(ConnectionsTest, AnIdleConnectionIsClosedAndABusyOneStays) {
    test::RemoteRig rig;
    TlsClient idle(rig.port());
    TlsClient busy(rig.port());
    ASSERT_TRUE(idle.handshaken());
    ASSERT_TRUE(busy.handshaken());
    // Taken after both handshakes, so their duration does not count towards the idle time.
    const auto start = test::Clock::now();
    // The requests need a thread of their own because the main one blocks on the idle connection.
    // Five rounds a third apart last about 1.67 times the idle limit.
    std::thread asking([&] {
        // Past the idle limit in all, a request every third of it.
        for (int round = 0; round < 5; ++round) {
            // A failure here leaves only the lambda, so the thread still ends and can be joined.
            ASSERT_TRUE(busy.send(test::get_request("/api/texts")));
            EXPECT_TRUE(busy.read_answer().starts_with("HTTP/1.1 200 ")) << round;
            std::this_thread::sleep_for(limits.idle / 3);
        }
    });
    EXPECT_TRUE(idle.wait_for_close());
    expect_closed_at(test::Clock::now() - start, limits.idle);
    // Joined before `busy` is used again: one TLS connection must not be used by two threads at
    // once.
    asking.join();
    // The connection has now outlived the idle limit as a whole and still answers, so the limit
    // counts from the last activity and not from the connect.
    ASSERT_TRUE(busy.send(test::get_request("/api/texts")));
    EXPECT_TRUE(busy.read_answer().starts_with("HTTP/1.1 200 "));
}

}  // namespace
}  // namespace harvel::remote
