#pragma once
// A real DNS server for tests: unbound, started as a child process on free
// loopback ports, serving DNS over TCP, over TLS and over HTTPS (HTTP/2
// only, as unbound serves it) from local records alone. It never asks
// another server: every name outside the records does not exist.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harvel::testing {

struct UnboundOptions {
    // unbound local-data records: "a.dns.test. 3600 IN A 127.0.0.5".
    std::vector<std::string> records;
    // Zones whose every name is answered REFUSED, as a server that will not
    // serve the asker does.
    std::vector<std::string> refused_zones{};
    // The server certificate shows this name, "localhost" and 127.0.0.1.
    std::string tls_name = "dns.test";
};

class UnboundServer {
  public:
    // Waits until every port accepts connections.
    static std::expected<std::unique_ptr<UnboundServer>, std::string> start(UnboundOptions options);
    ~UnboundServer();  // stops the server and removes its folder
    UnboundServer(const UnboundServer&) = delete;
    UnboundServer& operator=(const UnboundServer&) = delete;

    std::uint16_t tcp_port() const { return tcp_port_; }
    std::uint16_t tls_port() const { return tls_port_; }
    std::uint16_t https_port() const { return https_port_; }
    // The root that signed the server's certificate.
    const std::vector<std::uint8_t>& ca_der() const { return ca_der_; }
    const std::string& ca_pem() const { return ca_pem_; }

    // Ends the server now; its ports refuse connections afterwards.
    void stop();

    // Every name asked so far, without its final dot, in the order asked
    // (unbound's query log).
    std::vector<std::string> queried_names() const;

  private:
    UnboundServer() = default;

    std::filesystem::path folder_;
    pid_t child_ = -1;
    std::uint16_t tcp_port_ = 0;
    std::uint16_t tls_port_ = 0;
    std::uint16_t https_port_ = 0;
    std::vector<std::uint8_t> ca_der_;
    std::string ca_pem_;
};

}  // namespace harvel::testing
