#pragma once
// Certificates made on the spot for TLS tests: a CA and leaves it signs.

#include <string>

#include "engine/tls/openssl_handles.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

struct TestCertificate {
    EvpPkeyPtr key;
    X509Ptr certificate;
};

struct LeafOptions {
    std::string host = "files.test";
    long valid_from_days = -1;  // relative to now
    long valid_until_days = 30;
    bool for_servers = true;  // extended key use: server, else client only
};

TestCertificate make_test_ca(const std::string& name);
TestCertificate make_test_leaf(const TestCertificate& ca, const LeafOptions& options = {});
DerCertificate der_of(const X509* certificate);
std::string pem_of(const X509* certificate);

}  // namespace harvel::engine
