// The context made, held to TLS 1.2 and 1.3 with the peer checked, and the
// client's own trust store set into it.

#include "engine/tls/client_config.h"

#include "engine/tls/openssl_handles.h"

namespace harvel::engine {

std::expected<TlsClientConfig, TlsError> tls_client_config(
    std::span<const DerCertificate> extra_roots) {
    auto store = trust_store(extra_roots);
    if (!store) return std::unexpected(std::move(store.error()));

    TlsClientConfig config(SSL_CTX_new(TLS_client_method()), OpenSslFree{});
    if (!config) return std::unexpected(openssl_error("cannot make a TLS client configuration"));
    if (SSL_CTX_set_min_proto_version(config.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(config.get(), TLS1_3_VERSION) != 1) {
        return std::unexpected(openssl_error("TLS 1.2 and 1.3 are not available"));
    }
    SSL_CTX_set_verify(config.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set1_cert_store(config.get(), store->get());
    return config;
}

}  // namespace harvel::engine
