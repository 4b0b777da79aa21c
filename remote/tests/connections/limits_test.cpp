// How many connections one socket serves, what a client speaking HTTP/2
// gets, and the connections of a server that has been replaced.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "clients.h"
#include "connections_fixture.h"
#include "remote_rig.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace harvel::remote {
namespace {

using test::ConnectionsTest;
using test::TlsClient;

test::Reply curl_page(const test::RemoteRig& rig) {
    const std::string address = "localhost:" + std::to_string(rig.port());
    return test::run_curl({"--connect-timeout", "3", "-m", "3", "--resolve", address + ":127.0.0.1", "--cacert",
                           rig.pem(), "https://" + address + "/"},
                          rig.folder());
}

TEST_F(ConnectionsTest, ASocketServesSixtyFourConnectionsAndTheNextWaits) {
    test::RemoteRig rig;
    std::vector<std::unique_ptr<TlsClient>> held;
    // Each client has to finish its handshake before the next one starts. A bare TCP connect would
    // prove nothing, because the kernel completes it from the listen backlog before the server
    // takes the connection.
    for (std::size_t one = 0; one < limits.connections; ++one) {
        held.push_back(std::make_unique<TlsClient>(rig.port()));
        ASSERT_TRUE(held.back()->handshaken()) << one;
    }
    const test::Reply waiting = curl_page(rig);
    EXPECT_LT(waiting.status, 0) << "no TLS answer while 64 are open: " << waiting.body;
    // Dropping one client takes the count from 64 to 63, so a fresh curl must now get its page.
    held.pop_back();
    const test::Reply served = curl_page(rig);
    EXPECT_EQ(served.status, 200) << served.body;
}

TEST_F(ConnectionsTest, AClientOpeningWithTheHttp2PrefaceIsRefused) {
    const auto python = testing::find_program("/usr/bin/python3");
    // Importing h2 is the probe: a missing module makes python exit non-zero, and the test is
    // skipped, not failed.
    const auto module = testing::program_output({"/usr/bin/python3", "-c", "import h2"});
    if (!python || !module || module->exit_code != 0) GTEST_SKIP() << "no python3-h2 (scripts/setup installs it)";
    test::RemoteRig rig;
    const auto script = std::filesystem::path(HARVEL_TEST_DATA).parent_path() / "connections" / "h2_preface.py";
    const auto run = testing::program_output({"/usr/bin/python3", script.string(), std::to_string(rig.port())});
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 0) << run->output;
    EXPECT_TRUE(run->output.starts_with("HTTP/1.1 400 ")) << run->output;
    EXPECT_EQ(run->output.find("still open"), std::string::npos) << run->output;
}

TEST_F(ConnectionsTest, AConnectionToAReplacedServerIsToldItStopped) {
    test::RemoteRig rig;
    // Read before the settings change, because the bind at the end needs the port of the replaced
    // server.
    const std::uint16_t old_port = rig.port();
    TlsClient kept(old_port);
    ASSERT_TRUE(kept.handshaken());
    ASSERT_TRUE(kept.send(test::get_request("/api/texts")));
    EXPECT_TRUE(kept.read_answer().starts_with("HTTP/1.1 200 "));

    rig.control().apply_settings(RemoteSettings{true, 0, "127.0.0.1", {}});
    ASSERT_TRUE(std::holds_alternative<Listening>(rig.control().status()));
    // Two rounds on one connection show that the first 503 leaves it open: the second request
    // could not be answered if the server had closed after refusing.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kept.send(test::get_request("/api/texts")));
        const std::string answer = kept.read_answer();
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 503 ")) << answer;
        // Matching from the blank line to the end pins the whole body, with nothing before or
        // after the JSON.
        EXPECT_TRUE(answer.ends_with("\r\n\r\n{\"error\":\"stopped\",\"code\":\"stopped\"}")) << answer;
    }

    // The old port is free for another program.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(old_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // As servers do, since the kept connection still uses the port.
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // On Linux SO_REUSEADDR lets a bind succeed beside connected sockets, but not beside one still
    // listening on the port. Success therefore shows that the old listener is closed even though
    // the kept connection lives on.
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    EXPECT_EQ(::listen(socket, 1), 0);
    ::close(socket);
}

}  // namespace
}  // namespace harvel::remote
