#pragma once
// The roots one client trusts: the system's bundle plus the extra DER roots
// its download options carry. Every client gets a store of its own, so an
// extra root never reaches another client.

#include <openssl/x509.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "engine/tls/openssl_handles.h"
#include "engine/tls/tls_error.h"

namespace harvel::engine {

using DerCertificate = std::vector<std::uint8_t>;

// Each root must be exactly one DER-encoded X.509 certificate; the first
// that is not fails the whole list.
std::expected<std::vector<X509Ptr>, TlsError> parse_extra_roots(
    std::span<const DerCertificate> extra_roots);

// Shared by every connection of one client (an SSL_CTX takes it with
// SSL_CTX_set1_cert_store). Fails with missing_roots_text when the system
// has no root and no extra root is given.
std::expected<std::shared_ptr<X509_STORE>, TlsError> trust_store(
    std::span<const DerCertificate> extra_roots);

}  // namespace harvel::engine
