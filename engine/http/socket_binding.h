#pragma once
// The sockets curl opens for one transfer: close-on-exec, refused for a
// web page's link whose address is on this computer or its network, and
// bound to the chosen network adapter unless the peer is on this computer
// (a loopback target reached directly, or a loopback proxy: the socket's
// own peer tells). Installed as CURLOPT_OPENSOCKETFUNCTION; runs on the transfer
// thread.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "engine/net/adapter_binding.h"
#include "engine/net/route_error.h"

namespace harvel::engine {

struct SocketBinding {
    AdapterBinding adapter;
    // Peers on this computer or its network are refused (a web page's link
    // reached directly, not through a proxy).
    bool public_only = false;
    // What made the last refused socket fail, for the transfer's error.
    std::optional<RouteError> refusal{};
    std::optional<std::string> failure{};
};

// `binding` is a SocketBinding*.
curl_socket_t open_bound_socket(void* binding, curlsocktype purpose, curl_sockaddr* address);

}  // namespace harvel::engine
