// The server stack's deadline stream over a plain TCP connection on
// loopback: what a read or a write gives when the peer sends, stalls,
// closes or has gone, and which limit a stall is put down to.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/error.hpp>

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/listen_socket.h"
#include "engine/serving/idle_timeout.h"

using namespace harvel::engine;
using namespace std::chrono_literals;
using serving::IdleTimeout;

namespace {

// An accepted connection and the peer's end of it.
struct Connection {
    // Each handle owns its descriptor, and assigning an empty handle closes that end. The tests
    // use this to make the peer go away.
    SocketHandle server;
    SocketHandle peer;
};

// Port 0 lets the system choose a free port, which is then read back from the bound socket, so
// tests cannot collide on a fixed one. When listening fails, the expectation is recorded and an
// empty pair comes back.
Connection connect_on_loopback() {
    const asio::ip::tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
    auto listening = listen_on(loopback, 1);
    EXPECT_TRUE(listening) << listening.error().message();
    if (!listening) return {};
    const auto bound = bound_endpoint(listening->fd());
    EXPECT_TRUE(bound);
    if (!bound) return {};
    Connection connection;
    connection.peer = SocketHandle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const asio::ip::tcp::endpoint to = *bound;
    // The peer's socket blocks, and the connect completes against the listening queue before
    // anything has accepted it.
    EXPECT_EQ(::connect(connection.peer.fd(), to.data(), static_cast<socklen_t>(to.size())), 0);
    // The listening socket does not block: the connection is waited for.
    for (int tries = 0; tries < 1000 && !connection.server; ++tries) {
        // Up to 1000 tries with 1ms between them give the connection about a second to appear. The
        // accepted socket is made non-blocking for the stream under test, while the peer's end
        // stays blocking.
        connection.server = SocketHandle(::accept4(listening->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.server) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(connection.server);
    return connection;
}

// MSG_NOSIGNAL turns a send to a closed connection into an error that fails the expectation, where
// SIGPIPE would end the whole test program.
void send_text(const SocketHandle& socket, std::string_view text) {
    EXPECT_EQ(::send(socket.fd(), text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// Makes a single read of at most 64 bytes, so texts sent by the tests must be shorter. A failed
// read gives an empty string, and the reason is in the error.
std::string read_once(IdleTimeout& stream, boost::system::error_code& error) {
    std::array<char, 64> buffer;
    const std::size_t got = stream.read_some(boost::asio::mutable_buffer(buffer.data(), buffer.size()), error);
    return std::string(buffer.data(), got);
}

// Short enough that a test can wait out a real stall in a fraction of a second.
constexpr serving::Deadlines short_deadlines{150ms, 150ms, 400ms};

}  // namespace

TEST(ServingStream, APlainReadGivesWhatThePeerSentThenTheEndOfTheStream) {
    Connection connection = connect_on_loopback();
    IdleTimeout stream(nullptr, connection.server.fd(), short_deadlines);
    EXPECT_EQ(stream.remote_address(), "127.0.0.1");
    send_text(connection.peer, "GET / HTTP/1.1\r\n");
    boost::system::error_code error;
    EXPECT_EQ(read_once(stream, error), "GET / HTTP/1.1\r\n");
    EXPECT_FALSE(error) << error.message();
    // The peer has nothing unread, so closing it ends the stream in order and the next read gives
    // eof, not a reset.
    connection.peer = SocketHandle();
    EXPECT_EQ(read_once(stream, error), "");
    EXPECT_EQ(error, boost::asio::error::eof);
    // An end of stream is no passed limit, so no failure text is set.
    EXPECT_EQ(stream.failure(), "");
}

TEST(ServingStream, AStalledPeerFailsTheReadOnTheLimitItPassed) {
    struct Case {
        std::string what;
        std::string sent_first;  // before the stall, with the stream between requests
        bool head_done;
        std::string_view failure;
    };
    // One case for each state a stall can fall in: between requests, inside the head once some
    // bytes have come, and inside the body once the head is reported as read.
    const Case cases[] = {
        {"nothing sent", "", false, serving::idle_text},
        {"a head begun", "GET / HTT", false, "the request's head came too slowly"},
        {"a body begun", "", true, "the request's body came too slowly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connection connection = connect_on_loopback();
        IdleTimeout stream(nullptr, connection.server.fd(), short_deadlines);
        // Puts the stream between requests. From here the bytes read below move it on to the head,
        // and head_read moves it on to the body even though no bytes were sent.
        stream.expect_request();
        boost::system::error_code error;
        if (!c.sent_first.empty()) {
            send_text(connection.peer, c.sent_first);
            EXPECT_EQ(read_once(stream, error), c.sent_first);
        }
        if (c.head_done) stream.head_read();
        // Waits until the limit has passed, since the peer stays open and sends nothing more.
        EXPECT_EQ(read_once(stream, error), "");
        EXPECT_EQ(error, boost::asio::error::timed_out);
        EXPECT_EQ(stream.failure(), c.failure);
        // Past a limit, nothing is answered.
        const std::size_t put = stream.write_some(boost::asio::const_buffer("x", 1), error);
        // The peer is still connected and could take the byte, so the refusal comes from the limit
        // passed earlier and not from the socket.
        EXPECT_EQ(put, 0u);
        EXPECT_EQ(error, boost::asio::error::timed_out);
    }
}

TEST(ServingStream, AWriteToAPeerThatHasGoneFailsWithoutEndingTheProgram) {
    Connection connection = connect_on_loopback();
    IdleTimeout stream(nullptr, connection.server.fd(), short_deadlines);
    // The peer closes with data unread, so its system resets the connection.
    send_text(connection.server, "unread");
    connection.peer = SocketHandle();
    // Gives the reset time to arrive, so that the writes below meet a connection already gone.
    std::this_thread::sleep_for(50ms);
    const std::string piece(65'536, 'x');
    boost::system::error_code error;
    // Stops at the first error, because the system reports a reset only once and later writes
    // would give a broken pipe. The bound of 100 keeps the test finite if no error ever comes.
    for (int writes = 0; writes < 100 && !error; ++writes)
        (void)stream.write_some(boost::asio::const_buffer(piece.data(), piece.size()), error);
    EXPECT_EQ(error, boost::asio::error::connection_reset);
}
