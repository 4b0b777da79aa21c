#pragma once
// The resolver the engine builds for a DNS choice other than the system's:
// its name servers asked one after the other in list order, each over TCP,
// TLS or HTTPS (never UDP); the hosts file before them and an answer cache
// behind them. Cheap to copy: copies share the cache.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "engine/dns/detail/hosts_file.h"
#include "engine/dns/doh_exchange.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/client_config.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

enum class DnsTransport : std::uint8_t { Tcp, Tls, Https };

struct NameServer {
    asio::ip::address ip;
    DnsTransport transport = DnsTransport::Tcp;
    std::uint16_t port = 0;
    std::string tls_name;   // Tls and Https: the name the certificate must show
    std::string http_path;  // Https: the address's path, "/" when it has none
    bool operator==(const NameServer&) const = default;
};

// One question to one server ends after this; it is not repeated.
inline constexpr std::chrono::seconds dns_request_timeout{4};
inline constexpr std::size_t dns_cache_entries = 8192;

struct QueryFailure {
    // The servers answered that the name does not exist, or has no address
    // records. Final: one server's word is enough.
    bool no_such_name = false;
    std::string text{};  // otherwise, what went wrong with each server
};

class DnsResolver {
  public:
    struct Parts {
        std::vector<NameServer> servers;
        TlsClientConfig tls;
        AdapterBinding binding;
        std::vector<DerCertificate> extra_roots;  // handed on to DNS over HTTPS
        DohExchange doh_exchange;
        detail::HostsTable hosts;
    };

    DnsResolver() = default;  // asks nobody: every look-up fails
    explicit DnsResolver(Parts parts);

    // The name's IPv4 and IPv6 addresses, both asked at once; an IP address
    // is its own answer.
    asio::awaitable<std::expected<std::vector<asio::ip::address>, QueryFailure>> lookup(
        std::string name) const;

    const std::vector<NameServer>& servers() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::engine
