#pragma once
// A throw-away certificate authority and one server certificate it signs,
// for TLS peers started by tests.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace harvel::testing::detail {

struct ServerCredentials {
    std::string ca_pem;
    std::vector<std::uint8_t> ca_der;
    std::string certificate_pem;  // for the names given, valid from yesterday for 30 days
    std::string key_pem;
};

// `alt_names` as OpenSSL writes them: "DNS:dns.test,IP:127.0.0.1".
std::expected<ServerCredentials, std::string> make_server_credentials(const std::string& alt_names);

}  // namespace harvel::testing::detail
