// A connect bounded by poll on a non-blocking socket, which is then made
// blocking again; interrupted calls retried, a read's wait told apart.

#include "ipc/detail/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace harvel::ipc::detail {

namespace {

// Port and address go in network byte order. Port 0 is valid for a bind and leaves the choice to
// the system, as `listen_loopback` does.
sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The present flags are read first and only O_NONBLOCK is changed, because F_SETFL replaces the
// whole set of status flags.
SocketResult set_blocking(int handle, bool blocking) {
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0) return std::unexpected(errno);
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    if (::fcntl(handle, F_SETFL, wanted) != 0) return std::unexpected(errno);
    return {};
}

// The end of a non-blocking connect, within the time left.
SocketResult finish_connect(int handle, std::chrono::milliseconds limit) {
    // The end is fixed once, so interrupted polls do not stretch the limit: with 200 ms allowed
    // and a signal after 150, the next poll waits about 50.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Must come before the poll, which takes a negative timeout as no limit at all. The cast
        // drops fractions, so less than 1 ms left already counts as over.
        if (left.count() <= 0) return std::unexpected(ETIMEDOUT);
        pollfd watched{handle, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (ready == 0) return std::unexpected(ETIMEDOUT);
        // A socket also becomes writable when its connect fails, so readiness alone proves
        // nothing; SO_ERROR holds the outcome, such as ECONNREFUSED, or 0 once connected.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return std::unexpected(errno);
        if (error != 0) return std::unexpected(error);
        return {};
    }
}

}  // namespace

// Closes the descriptor held so far, then takes over the other's. Without the self check, a move
// onto itself would close the descriptor and go on holding its number.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) ::close(handle_);
        handle_ = other.release();
    }
    return *this;
}

Socket::~Socket() {
    if (handle_ >= 0) ::close(handle_);
}

// The caller now owns the descriptor and must close it. What stays behind is -1, which the
// destructor skips; 0 is a valid descriptor, hence the `>= 0` tests.
int Socket::release() {
    const int handle = handle_;
    handle_ = -1;
    return handle;
}

// Splits the wait into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000
// µs.
SocketResult set_read_wait(int handle, std::chrono::milliseconds wait) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(wait.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((wait.count() % 1000) * 1000);
    if (::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0) {
        return std::unexpected(errno);
    }
    return {};
}

// One send may take only part of the bytes, so the part taken is cut off the front and the rest
// sent again: of 100 bytes with 60 taken, 40 remain. After an error some bytes may already be on
// their way. Empty input succeeds without a call.
SocketResult write_all(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (sent == 0) return std::unexpected(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

// Returns after the first successful receive, which may fill only part of the buffer. The buffer
// must not be empty: a receive into no space returns 0, which would be reported as `Closed`.
ReadSome read_some(int handle, std::span<char> buffer) {
    for (;;) {
        const ssize_t got = ::recv(handle, buffer.data(), buffer.size(), 0);
        if (got > 0) return {ReadEnd::Data, static_cast<std::size_t>(got)};
        if (got == 0) return {ReadEnd::Closed, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadEnd::WaitOver, 0, errno};
        return {ReadEnd::Failed, 0, errno};
    }
}

// The limit covers only a connect still in progress; one that completes or fails at once never
// reaches the poll. On each failure errno is copied into the result before `socket` is destroyed,
// so the close cannot replace it.
std::expected<Socket, int> connect_loopback(std::uint16_t port, std::chrono::milliseconds limit) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return std::unexpected(errno);
    const sockaddr_in address = loopback_address(port);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(errno);
        if (auto done = finish_connect(socket.get(), limit); !done) return std::unexpected(done.error());
    }
    // On a non-blocking socket the wait set by `set_read_wait` has no effect: `read_some` would
    // report `WaitOver` at once whenever no data was there, and `write_all` would fail on a full
    // send buffer.
    if (auto blocking = set_blocking(socket.get(), true); !blocking) return std::unexpected(blocking.error());
    return socket;
}

std::expected<Listener, int> listen_loopback() {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return std::unexpected(errno);
    sockaddr_in address = loopback_address(0);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), SOMAXCONN) != 0) {
        return std::unexpected(errno);
    }
    // The bind asked for port 0, so the port actually given has to be read back from the socket.
    socklen_t size = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return std::unexpected(errno);
    }
    return Listener{std::move(socket), ntohs(address.sin_port)};
}

}  // namespace harvel::ipc::detail

