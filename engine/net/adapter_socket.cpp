// A socket tied to the adapter's device (when allowed) and address, and a
// connect of its own with a deadline, polled on a non-blocking socket.

#include "engine/net/adapter_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <optional>
#include <string>

#include "engine/net/adapter_rules.h"

namespace harvel::engine {
namespace {

// "eth0:1" is an address label of eth0; device names never hold a colon.
std::string device_of(const BoundAdapter& adapter) {
    return adapter.name.substr(0, adapter.name.find(':'));
}

// Pinning the device makes the kernel send through this adapter even where
// its routes would pick another one for the destination. It needs
// CAP_NET_RAW: without it (EPERM) the address bind alone is kept, which
// still gives the server the adapter's address as our source.
std::expected<void, SocketError> bind_device(const BoundAdapter& adapter, int fd) {
    const std::string device = device_of(adapter);
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                     static_cast<socklen_t>(device.size())) == 0) {
        return {};
    }
    if (errno == EPERM) return {};
    return std::unexpected(SocketError::from_errno(errno));
}

// Port 0: any free port. Flow information and zone stay 0, except that a
// link-local address names no adapter by itself and Linux refuses to bind
// one without its zone.
std::optional<asio::ip::tcp::endpoint> local_endpoint(const BoundAdapter& adapter,
                                                      const asio::ip::tcp::endpoint& target) {
    if (target.address().is_v6()) {
        if (!adapter.ipv6) return std::nullopt;
        const unsigned long zone = is_link_local(*adapter.ipv6) ? adapter.index : 0;
        return asio::ip::tcp::endpoint(asio::ip::address_v6(adapter.ipv6->to_bytes(), zone), 0);
    }
    if (!adapter.ipv4) return std::nullopt;
    return asio::ip::tcp::endpoint(*adapter.ipv4, 0);
}

SocketError no_address_of_that_family() {
    return SocketError{.code = std::make_error_code(std::errc::address_family_not_supported),
                       .message = "no address of that family"};
}

std::expected<void, SocketError> set_blocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return std::unexpected(SocketError::from_errno(errno));
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(fd, F_SETFL, wanted) < 0) return std::unexpected(SocketError::from_errno(errno));
    return {};
}

std::expected<void, SocketError> wait_connected(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::unexpected(SocketError{std::make_error_code(std::errc::timed_out)});
        }
        pollfd entry{.fd = fd, .events = POLLOUT, .revents = 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::unexpected(SocketError::from_errno(errno));
        if (ready == 0) continue;  // the deadline check above ends the wait
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) return std::unexpected(SocketError::from_errno(error));
        return {};
    }
}

std::expected<void, SocketError> connect_within(int fd, const asio::ip::tcp::endpoint& target,
                                                std::chrono::milliseconds timeout) {
    if (auto done = set_blocking(fd, false); !done) return done;
    if (::connect(fd, target.data(), static_cast<socklen_t>(target.size())) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(SocketError::from_errno(errno));
        if (auto done = wait_connected(fd, timeout); !done) return done;
    }
    return set_blocking(fd, true);
}

}  // namespace

std::expected<void, SocketError> bind_to_adapter(const BoundAdapter& adapter, int socket_fd,
                                                 const asio::ip::tcp::endpoint& target) {
    const auto local = local_endpoint(adapter, target);
    if (!local) return std::unexpected(no_address_of_that_family());
    if (auto done = bind_device(adapter, socket_fd); !done) return done;
    if (::bind(socket_fd, local->data(), static_cast<socklen_t>(local->size())) != 0) {
        return std::unexpected(SocketError::from_errno(errno));
    }
    return {};
}

std::expected<SocketHandle, SocketError> connect_through_adapter(
    const AdapterBinding& binding, const asio::ip::tcp::endpoint& target,
    std::chrono::milliseconds timeout) {
    if (auto allowed = adapter_binding_for_ip(binding, target.address()); !allowed) {
        return std::unexpected(SocketError::refused(std::move(allowed.error())));
    }
    const int family = target.address().is_v6() ? AF_INET6 : AF_INET;
    SocketHandle socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket) return std::unexpected(SocketError::from_errno(errno));
    const BoundAdapter* adapter = binding.bound_adapter();
    if (adapter != nullptr && !is_loopback_ip(target.address())) {
        if (auto bound = bind_to_adapter(*adapter, socket.fd(), target); !bound) {
            return std::unexpected(std::move(bound.error()));
        }
    }
    if (auto connected = connect_within(socket.fd(), target, timeout); !connected) {
        return std::unexpected(std::move(connected.error()));
    }
    return socket;
}

}  // namespace harvel::engine
