// The deadlines of a connection: its first byte, the TLS handshake, each
// request head, and the idle limit, which a client that keeps requesting
// never reaches.

#include <gtest/gtest.h>

#include <thread>

#include "clients.h"
#include "connections_fixture.h"
#include "remote_rig.h"

namespace harvel::remote {
namespace {

using test::ConnectionsTest;
using test::TlsClient;
using test::timed;

TEST_F(ConnectionsTest, ASilentConnectionIsClosedWithoutAWord) {
    test::RemoteRig rig;
    test::PlainClient client(rig.port());
    std::string answer;
    expect_closed_at(timed([&] { answer = client.read_to_end(); }), limits.first_byte);
    EXPECT_EQ(answer, "");
}

TEST_F(ConnectionsTest, AHandshakeThatStallsIsClosedAtItsLimit) {
    test::RemoteRig rig;
    test::PlainClient client(rig.port());
    const std::string hello = test::client_hello();
    ASSERT_FALSE(hello.empty());
    ASSERT_EQ(static_cast<unsigned char>(hello[0]), 0x16);
    // The server's part of the handshake comes, then the client's never does.
    const auto took = timed([&] {
        client.send(hello);
        EXPECT_NE(client.read_to_end(), "");
    });
    expect_closed_at(took, limits.handshake);
}

TEST_F(ConnectionsTest, AHeadSentByteByByteIsCutAtItsLimit) {
    test::RemoteRig rig;
    TlsClient client(rig.port());
    ASSERT_TRUE(client.handshaken());
    const std::string request = test::get_request("/api/texts");
    const auto gap = limits.head / 2 + std::chrono::milliseconds(50);
    const auto start = test::Clock::now();
    // Each byte comes well within the idle limit; the head as a whole does not.
    std::thread trickle([&] {
        for (char byte : request) {
            if (!client.send(std::string_view(&byte, 1))) return;
            std::this_thread::sleep_for(gap);
        }
    });
    EXPECT_TRUE(client.wait_for_close());
    const auto took = test::Clock::now() - start;
    trickle.join();
    expect_closed_at(took, limits.head);
}

TEST_F(ConnectionsTest, ABodySentByteByByteIsCutAtItsLimit) {
    test::RemoteRig rig;
    TlsClient client(rig.port());
    ASSERT_TRUE(client.handshaken());
    ASSERT_TRUE(client.send("POST /api/pair HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                            "Content-Length: 1000\r\n\r\n"));
    const auto gap = limits.idle / 3;
    const auto start = test::Clock::now();
    std::thread trickle([&] {
        while (client.send("{")) std::this_thread::sleep_for(gap);
    });
    EXPECT_TRUE(client.wait_for_close());
    const auto took = test::Clock::now() - start;
    trickle.join();
    expect_closed_at(took, limits.body);
}

TEST_F(ConnectionsTest, AnIdleConnectionIsClosedAndABusyOneStays) {
    test::RemoteRig rig;
    TlsClient idle(rig.port());
    TlsClient busy(rig.port());
    ASSERT_TRUE(idle.handshaken());
    ASSERT_TRUE(busy.handshaken());
    const auto start = test::Clock::now();
    std::thread asking([&] {
        // Past the idle limit in all, a request every third of it.
        for (int round = 0; round < 5; ++round) {
            ASSERT_TRUE(busy.send(test::get_request("/api/texts")));
            EXPECT_TRUE(busy.read_answer().starts_with("HTTP/1.1 200 ")) << round;
            std::this_thread::sleep_for(limits.idle / 3);
        }
    });
    EXPECT_TRUE(idle.wait_for_close());
    expect_closed_at(test::Clock::now() - start, limits.idle);
    asking.join();
    ASSERT_TRUE(busy.send(test::get_request("/api/texts")));
    EXPECT_TRUE(busy.read_answer().starts_with("HTTP/1.1 200 "));
}

}  // namespace
}  // namespace harvel::remote
