#pragma once
// One accepted connection, from its first byte to its closing: a TLS
// client is handshaken and its requests served, a plain-HTTP client gets
// the redirect or the refusal.

#include <openssl/ssl.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "remote/tls/connection_limits.h"
#include "engine/serving/idle_timeout.h"
#include "remote/tls/plain_http.h"

namespace harvel::remote::tls {

// What every connection of one listening socket shares, never changed.
struct ConnectionSetting {
    std::shared_ptr<SSL_CTX> tls;
    HostTest answered;
    std::uint16_t port = 0;  // the listening socket's own
    ConnectionLimits limits;
};

// Serves the requests of a handshaken connection until it ends.
using ServeRequests = std::function<void(engine::serving::IdleTimeout& stream)>;

// Serves the non-blocking `socket`, which the caller closes afterwards.
// Nothing is logged.
void handle_connection(int socket, const ConnectionSetting& setting, const ServeRequests& serve);

}  // namespace harvel::remote::tls
