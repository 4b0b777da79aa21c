// A refusal or a failure is kept in the binding for the error curl reports
// next, since curl itself learns only that no socket came.

#include "engine/http/socket_binding.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/net/adapter_rules.h"
#include "engine/net/adapter_socket.h"
#include "engine/net/detail/sockaddr.h"
#include "engine/net/ip_rules.h"
#include "engine/net/outside_links.h"
#include "engine/net/socket_error.h"

namespace harvel::engine {

curl_socket_t open_bound_socket(void* opaque, curlsocktype /*purpose*/, curl_sockaddr* address) {
    auto& binding = *static_cast<SocketBinding*>(opaque);
    const auto peer = detail::address_of(&address->addr);
    if (peer && binding.public_only && !outside_link_may_reach(*peer)) {
        binding.failure = outside_link_refusal(*peer);
        return CURL_SOCKET_BAD;
    }
    if (peer) {
        if (auto allowed = adapter_binding_for_ip(binding.adapter, *peer); !allowed) {
            binding.refusal = std::move(allowed.error());
            return CURL_SOCKET_BAD;
        }
    }
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) {
        binding.failure = SocketError::from_errno(errno).text();
        return CURL_SOCKET_BAD;
    }
    const BoundAdapter* adapter = binding.adapter.bound_adapter();
    if (adapter == nullptr || !peer || is_loopback_ip(*peer)) return fd;
    const asio::ip::tcp::endpoint target(*peer, 0);
    if (auto bound = bind_to_adapter(*adapter, fd, target); !bound) {
        if (bound.error().adapter) binding.refusal = bound.error().adapter;
        binding.failure = bound.error().text();
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

}  // namespace harvel::engine
