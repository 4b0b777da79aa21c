#pragma once
// What every request of one client shares, fixed when the client is made.
// The trusted roots are built by the first request that needs TLS: a
// client that only ever speaks plain HTTP never reads the system's bundle.

#include <openssl/x509.h>

#include <expected>
#include <memory>
#include <mutex>

#include "engine/http/client_settings.h"
#include "engine/http/client_share.h"
#include "engine/tls/tls_error.h"

namespace harvel::engine::detail {

struct ClientCore {
    explicit ClientCore(ClientSettings settings) : settings(std::move(settings)) {}

    // The roots of this client; the error (the system has no roots and no
    // extra was given) fails its https requests only. Any thread.
    const std::expected<std::shared_ptr<X509_STORE>, TlsError>& roots() const;

    ClientSettings settings;
    ClientShare share;

private:
    mutable std::once_flag roots_built_;
    mutable std::expected<std::shared_ptr<X509_STORE>, TlsError> roots_;
};

}  // namespace harvel::engine::detail
