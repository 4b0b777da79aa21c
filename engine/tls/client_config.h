#pragma once
// The TLS client configuration of the engine's own TLS connections (FTPS,
// DNS over TLS and HTTPS): TLS 1.2 or 1.3, the peer's certificate checked
// against the system's roots plus the extra ones, no client certificate.

#include <openssl/ssl.h>

#include <expected>
#include <memory>
#include <span>

#include "engine/tls/tls_error.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

// Shared read-only by every connection made with it. The server's name is
// checked per connection: SSL_set1_host before the handshake.
using TlsClientConfig = std::shared_ptr<SSL_CTX>;

// Fails when an extra root is unusable (then no root is used) or the system
// has no root at all (missing_roots_text).
std::expected<TlsClientConfig, TlsError> tls_client_config(
    std::span<const DerCertificate> extra_roots);

}  // namespace harvel::engine
