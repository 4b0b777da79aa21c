// The relay between real peers on loopback: curl as the tool, nginx over
// TLS and the loopback server behind it, and a scripted server where the
// answer's heads matter. Raw sockets show the relay's own replies byte
// for byte.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "i18n/base64.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/relay/relay_head.h"
#include "tools/relay/tool_relay.h"

namespace harvel::tools::relay {
namespace {

// A blocking loopback socket that gives up after a minute rather than hang the test.
class Socket {
public:
    explicit Socket(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const timeval limit{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    explicit Socket(int fd) : fd_(fd), connected_(true) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    void end_sending() const { ::shutdown(fd_, SHUT_WR); }
    // Up to `count` bytes, fewer when the peer ends first.
    std::string read(std::size_t count) const {
        std::string got;
        char block[8192];
        while (got.size() < count) {
            const ssize_t read = ::recv(fd_, block, std::min(sizeof block, count - got.size()), 0);
            if (read <= 0) break;
            got.append(block, static_cast<std::size_t>(read));
        }
        return got;
    }
    std::string read_all() const { return read(std::string::npos); }
    int fd() const { return fd_; }

private:
    int fd_;
    bool connected_ = false;
};

// One connection answered with a script: the head is read (and, when
// asked, everything up to the tool's end), then `answer` written.
class ScriptedServer {
public:
    ScriptedServer(std::string answer, bool until_end) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at);
        ::listen(listener_, 4);
        socklen_t size = sizeof at;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, answer = std::move(answer), until_end] {
            Socket peer(::accept(listener_, nullptr, nullptr));
            std::string head;
            while (head.find("\r\n\r\n") == std::string::npos) {
                const std::string more = peer.read(1);
                if (more.empty()) break;
                head += more;
            }
            received_ = head + (until_end ? peer.read_all() : std::string());
            peer.send(answer);
        });
    }
    ~ScriptedServer() {
        thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    // What the relay sent, once the answer is out.
    const std::string& received() {
        thread_.join();
        thread_ = std::thread([] {});
        return received_;
    }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::string received_;
};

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
