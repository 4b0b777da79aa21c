#pragma once
// What every request of one client shares, fixed when the client is made.

#include <openssl/x509.h>

#include <expected>
#include <memory>

#include "engine/http/client_settings.h"
#include "engine/http/client_share.h"
#include "engine/tls/tls_error.h"

namespace harvel::engine::detail {

struct ClientCore {
    ClientCore(ClientSettings settings, std::expected<std::shared_ptr<X509_STORE>, TlsError> roots)
        : settings(std::move(settings)), roots(std::move(roots)) {}

    ClientSettings settings;
    ClientShare share;
    // The roots of this client; the error (the system has no roots and no
    // extra was given) fails its https requests only.
    std::expected<std::shared_ptr<X509_STORE>, TlsError> roots;
};

}  // namespace harvel::engine::detail
