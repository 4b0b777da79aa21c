// The relay between real peers on loopback: curl as the tool, nginx over
// TLS and the loopback server behind it, and a scripted server where the
// answer's heads matter. Raw sockets show the relay's own replies byte
// for byte.

#include <poll.h>

#include <gtest/gtest.h>

#include <thread>

#include "i18n/base64.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/relay/relay_head.h"
#include "tools/relay/tests/relay_test_sockets.h"
#include "tools/relay/tool_relay.h"

namespace harvel::tools::relay {
namespace {

using test::ScriptedServer;
using test::Socket;

class RelayPeers : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = Relay::start([] { return ToolNetwork{}; });
        ASSERT_TRUE(started) << started.error();
        relay_ = std::move(*started);
        auto server = testing::HttpServer::start();
        ASSERT_TRUE(server);
        server_ = std::move(*server);
    }

    std::uint16_t port() const { return relay_->address().port(); }
    std::string proxy() const { return "http://qrv:" + relay_->password() + "@127.0.0.1:" + std::to_string(port()); }
    std::string login() const {
        return "Proxy-Authorization: Basic " + i18n::encode_base64("qrv:" + relay_->password()) + "\r\n";
    }
    // The whole reply to one request sent on a connection of its own.
    std::string exchange(const std::string& request) const {
        Socket socket(port());
        EXPECT_TRUE(socket.connected());
        socket.send(request);
        return socket.read_all();
    }

    std::unique_ptr<Relay> relay_;
    std::unique_ptr<testing::HttpServer> server_;
};

TEST_F(RelayPeers, CurlTunnelsToNginxByteForByte) {
    testing::TempFolder www;
    std::string bytes;
    for (std::size_t i = 0; i < 300'000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    www.write("file.bin", bytes);
    auto nginx = testing::NginxServer::start(www.path());
    ASSERT_TRUE(nginx) << nginx.error();
    const auto ca = www.write("ca.pem", (*nginx)->ca_pem());
    const auto out = www.path() / "out.bin";
    const auto run = testing::program_output(
        {"curl", "-sS", "--fail", "-x", proxy(), "--cacert", ca.string(), "-o", out.string(),
         (*nginx)->https_url("/file.bin", testing::CertificateFault::None, "127.0.0.1")});
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->output;
    EXPECT_EQ(testing::read_file(out), bytes);
}

TEST_F(RelayPeers, APlainRequestArrivesWithoutItsHopHeaders) {
    server_->put("/page", testing::Body::bytes("the page"));
    const auto run = testing::program_output({"curl", "-sS", "--fail", "-x", proxy(), "-H", "X-Tool: yes", "-H",
                                              "Keep-Alive: 300", server_->url("/page?q=1")});
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->output;
    EXPECT_EQ(run->output, "the page");
    const auto requests = server_->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& head = requests[0].head;
    EXPECT_EQ(head.target, "/page?q=1");
    EXPECT_EQ(head.header("X-Tool"), "yes");
    EXPECT_EQ(head.header("Connection"), "close");
    EXPECT_EQ(head.header("Host"), server_->authority());
    for (const char* hop : {"Proxy-Authorization", "Proxy-Connection", "Keep-Alive"})
        EXPECT_FALSE(head.header(hop)) << hop;
}

TEST_F(RelayPeers, TheRelaysOwnReplies) {
    const std::string bad = relay_error_reply(400, "Bad Request");
    const std::string there = server_->authority();
    struct Case {
        const char* name;
        std::string request;
        std::string reply;
    };
    for (const Case& c : std::vector<Case>{
             {"no credentials", "CONNECT " + there + " HTTP/1.1\r\n\r\n", std::string(proxy_login_reply)},
             {"a bearer token",
              "CONNECT " + there + " HTTP/1.1\r\nProxy-Authorization: Bearer " + relay_->password() + "\r\n\r\n",
              std::string(proxy_login_reply)},
             {"an https address", "GET https://" + there + "/ HTTP/1.1\r\n" + login() + "\r\n", bad},
             {"an origin form", "GET / HTTP/1.1\r\n" + login() + "\r\n", bad},
             {"HTTP/2.0", "GET http://" + there + "/ HTTP/2.0\r\n" + login() + "\r\n", bad},
             {"port 0", "CONNECT 127.0.0.1:0 HTTP/1.1\r\n" + login() + "\r\n", bad},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchange(c.request), c.reply);
    }
    EXPECT_TRUE(server_->requests().empty());
    const std::string unknown = exchange("CONNECT nosuch.invalid:443 HTTP/1.1\r\n" + login() + "\r\n");
    EXPECT_TRUE(unknown.starts_with("HTTP/1.1 502 ")) << unknown;
    EXPECT_NE(unknown.find("nosuch.invalid"), std::string::npos) << unknown;
}

TEST_F(RelayPeers, AnswerHeadsOnTheWayBack) {
    struct Case {
        const char* name;
        std::string answer;
        std::string seen;
    };
    const std::string big(70'000, 'x');
    for (const Case& c : std::vector<Case>{
             {"interim heads pass, the final one closes",
              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nKeep-Alive: timeout=5\r\nPROXY-CONNECTION: a\r\n"
              "Connection: keep-alive\r\nContent-Length: 2\r\n\r\nok",
              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"},
             {"a switch passes unchanged", "HTTP/1.1 101 Switching Protocols\r\nConnection: upgrade\r\n\r\nraw",
              "HTTP/1.1 101 Switching Protocols\r\nConnection: upgrade\r\n\r\nraw"},
             {"no head at all passes as it came", "not http", "not http"},
             {"a head too long passes nothing", "HTTP/1.1 200 OK\r\nX: " + big, ""},
         }) {
        SCOPED_TRACE(c.name);
        ScriptedServer upstream(c.answer, false);
        EXPECT_EQ(exchange("GET http://127.0.0.1:" + std::to_string(upstream.port()) + "/x HTTP/1.1\r\n" + login() +
                           "\r\n"),
                  c.seen);
    }
}

TEST_F(RelayPeers, TheToolEndingItsSideKeepsTheAnswer) {
    ScriptedServer upstream("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone", true);
    Socket socket(port());
    socket.send("POST http://127.0.0.1:" + std::to_string(upstream.port()) + "/x HTTP/1.1\r\n" + login() +
                "Content-Length: 4\r\n\r\nbody");
    socket.end_sending();
    EXPECT_EQ(socket.read_all(), "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndone");
    EXPECT_TRUE(upstream.received().ends_with("Connection: close\r\n\r\nbody"));
}

TEST_F(RelayPeers, ANetworkChangeEndsOpenTunnels) {
    const std::string connect = "CONNECT " + server_->authority() + " HTTP/1.1\r\n" + login() + "\r\n";
    Socket tunnel(port());
    tunnel.send(connect);
    ASSERT_EQ(tunnel.read(tunnel_reply.size()), tunnel_reply);
    relay_->network_changed();
    EXPECT_EQ(tunnel.read_all(), "");
    // A connection after the change is served.
    Socket next(port());
    next.send(connect);
    EXPECT_EQ(next.read(tunnel_reply.size()), tunnel_reply);
}

TEST_F(RelayPeers, ConnectionsThatNeverLogInAreHeldOnlyUpToTheLimit) {
    std::vector<Socket> idle;
    for (std::size_t i = 0; i < max_unproven + 6; ++i) {
        idle.emplace_back(port());
        ASSERT_TRUE(idle.back().connected());
    }
    // Accepted in order: the 65th and later are closed without a word.
    for (std::size_t i = max_unproven; i < idle.size(); ++i) EXPECT_EQ(idle[i].read_all(), "") << i;
    pollfd first{idle.front().fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&first, 1, 0), 0);
    // A held one that logs in is served.
    server_->put("/page", testing::Body::bytes("ok"));
    idle.front().send("GET " + server_->url("/page") + " HTTP/1.1\r\n" + login() + "\r\n");
    EXPECT_TRUE(idle.front().read_all().ends_with("\r\n\r\nok"));
}

}  // namespace
}  // namespace harvel::tools::relay
