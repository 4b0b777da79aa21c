#pragma once
// The remote's self-signed certificate: made once, kept in the remote's
// folder as cert.der, key.der (PKCS#8) and cert.json, and reused across
// starts until 30 days before it runs out, so a phone sees the same
// fingerprint every time. All three files and the folder are private to
// the owner.

#include <openssl/ssl.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "remote/tls/day_numbers.h"

namespace harvel::remote {

inline constexpr std::int64_t certificate_days = 800;
inline constexpr std::int64_t least_days_left = 31;
inline constexpr const char* certificate_name = "Harvel";

struct Certificate {
    // SHA-256 of cert.der: 32 upper-case hexadecimal pairs joined by ":".
    std::string fingerprint;
    // The library's defaults, the one certificate and its key, no client
    // certificates and no ALPN; never changed once built.
    std::shared_ptr<SSL_CTX> tls;
};

// `names` become the subject alternative names in their order: IP entries
// for addresses, DNS entries for the rest, which must be ASCII. Called
// once per server start, never twice at once.
std::expected<Certificate, std::string> load_certificate(const std::filesystem::path& folder,
                                                         const std::vector<std::string>& names,
                                                         std::int64_t today = today_days());

std::string certificate_fingerprint(const std::string& der);

}  // namespace harvel::remote
