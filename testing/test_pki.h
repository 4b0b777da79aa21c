#pragma once
// Certificates for TLS tests and test peers, made on the spot with OpenSSL:
// a test CA, the leaves it signs, and self-signed ones. Each comes with its
// private key, as OpenSSL objects for tests that hand them to OpenSSL and as
// DER or PEM for peers and clients that read files or bytes.

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace harvel::testing {

struct LeafOptions {
    std::vector<std::string> dns_names{"localhost"};  // the first is also the subject
    std::vector<std::string> ip_addresses{"127.0.0.1"};
    long valid_from_days = -1;  // relative to now
    long valid_until_days = 30;
    bool for_servers = true;  // extended key use: server, else client only
};

struct TestCertificate {
    struct Free {
        void operator()(X509* certificate) const;
        void operator()(EVP_PKEY* key) const;
    };

    std::unique_ptr<X509, Free> certificate;
    std::unique_ptr<EVP_PKEY, Free> key;

    std::vector<std::uint8_t> der() const;
    std::string certificate_pem() const;
    std::string key_pem() const;
};

// Its own certificate is the root a client is given to trust.
class TestCa : public TestCertificate {
  public:
    explicit TestCa(const std::string& name);

    TestCertificate issue(const LeafOptions& wanted) const;
};

TestCertificate self_signed(const LeafOptions& wanted);

}  // namespace harvel::testing
