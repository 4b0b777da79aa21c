// The socket is opened here, close-on-exec, and tied to the adapter before
// it connects; a loopback target is never tied.

#include "engine/dns/detail/tcp_connect.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <asio/experimental/as_tuple.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>

#include "engine/net/adapter_rules.h"
#include "engine/net/adapter_socket.h"
#include "engine/net/ip_rules.h"
#include "engine/net/socket_handle.h"

namespace harvel::engine::detail {

asio::awaitable<std::expected<std::shared_ptr<asio::ip::tcp::socket>, SocketError>>
connect_through_binding(AdapterBinding binding, asio::ip::tcp::endpoint target) {
    // Asked before a socket exists, so a target the binding refuses causes no traffic at all.
    if (auto allowed = adapter_binding_for_ip(binding, target.address()); !allowed) {
        co_return std::unexpected(SocketError::refused(std::move(allowed.error())));
    }
    // Asio opens its sockets without close-on-exec; this one is opened here.
    const int family = target.address().is_v6() ? AF_INET6 : AF_INET;
    SocketHandle handle(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    // errno is read at once, before another call can overwrite it.
    if (!handle) co_return std::unexpected(SocketError::from_errno(errno));
    const BoundAdapter* adapter = binding.bound_adapter();
    if (adapter != nullptr && !is_loopback_ip(target.address())) {
        // This has to come before the connect, which would otherwise let the system choose the
        // route and source address.
        if (auto bound = bind_to_adapter(*adapter, handle.fd(), target); !bound) {
            co_return std::unexpected(std::move(bound.error()));
        }
    }

    auto socket = std::make_shared<asio::ip::tcp::socket>(co_await asio::this_coro::executor);
    asio::error_code error;
    // The Asio socket takes over the descriptor only if assign succeeds. Until then handle keeps
    // it, and release() follows directly after the check so that the two never both close it.
    socket->assign(target.protocol(), handle.fd(), error);
    if (error) co_return std::unexpected(SocketError{.code = error});
    handle.release();

    auto [connect_error] =
        co_await socket->async_connect(target, asio::experimental::as_tuple(asio::use_awaitable));
    // Returning here drops the only shared_ptr to the socket, which closes the descriptor; the
    // same happens when the coroutine is destroyed while it waits for the connect.
    if (connect_error) co_return std::unexpected(SocketError{.code = connect_error});
    co_return socket;
}

}  // namespace harvel::engine::detail
