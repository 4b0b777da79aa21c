#pragma once
// The requests of one handshaken connection, read with Beast's parser and
// answered with its serializer: each head, the body only where the route
// takes it, keep-alive without a request count.

#include "remote/http/routes.h"
#include "remote/tls/connection_limits.h"
#include "remote/tls/idle_timeout.h"

namespace harvel::remote::tls {

// Until the client closes, a limit passes, a head cannot be read, or an
// answer closes the connection.
void serve_requests(IdleTimeout& stream, const Router& router, const ConnectionLimits& limits);

}  // namespace harvel::remote::tls
