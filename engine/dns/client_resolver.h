#pragma once
// The name resolver of one HTTP client of the engine. Every host name the
// client connects to goes through resolve(): pinned names first, local
// names and System to the operating system, everything else to the chosen
// servers (built once per client), then the adapter filter and the
// reachability order.

#include <asio/awaitable.hpp>
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/dns/dns_hooks.h"
#include "engine/dns/dns_resolver.h"
#include "engine/dns/lookup_error.h"
#include "engine/http/name_resolver.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {

class ResolverCell;

// The part every copy of a ClientResolver shares.
struct ResolverState {
    DnsConfig config;
    std::vector<DerCertificate> extra_roots;
    AdapterBinding binding;
    DnsHooks hooks;
    // Built on the first look-up that needs the servers, success or failure,
    // and never again: a failed set-up fails every later look-up the same way.
    std::shared_ptr<ResolverCell> cell;
};

using PinnedHost = std::pair<std::string, std::vector<asio::ip::address>>;

class ClientResolver final : public NameResolver {
  public:
    ClientResolver(std::map<std::string, std::vector<asio::ip::address>> pinned, std::uint16_t port,
                   std::optional<std::chrono::nanoseconds> deadline,
                   std::shared_ptr<ResolverState> state);

    // The addresses to try for `host`, in order. The port the resolver was
    // made with serves the system's call and the probes; `port` is not used.
    // timed_out is set when the look-up's deadline passed; route holds the
    // adapter error of an adapter failure.
    asio::awaitable<std::expected<std::vector<asio::ip::address>, ResolveError>> resolve(
        std::string host, std::uint16_t port) override;

    const std::map<std::string, std::vector<asio::ip::address>>& pinned() const { return pinned_; }
    std::uint16_t port() const { return port_; }
    std::optional<std::chrono::nanoseconds> deadline() const { return deadline_; }
    const std::shared_ptr<ResolverState>& state() const { return state_; }

  private:
    std::map<std::string, std::vector<asio::ip::address>> pinned_;  // keys in ASCII lower case
    std::uint16_t port_;
    std::optional<std::chrono::nanoseconds> deadline_;
    std::shared_ptr<ResolverState> state_;
};

// Pinned names are lower-cased; a later entry for a name replaces an
// earlier one. The deadline is 0.9 times the connect time-out. Never fails.
ClientResolver make_client_resolver(const std::vector<PinnedHost>& pinned, std::uint16_t port,
                                    DnsConfig config, std::vector<DerCertificate> extra_roots,
                                    AdapterBinding binding,
                                    std::optional<std::chrono::nanoseconds> connect_timeout,
                                    DnsHooks hooks = {});

// For clients of no particular download: nothing pinned, port 443, no
// extra roots, no deadline.
std::shared_ptr<ClientResolver> client_resolver_for_clients(DnsConfig config,
                                                            AdapterBinding binding,
                                                            DnsHooks hooks = {});

// "no answer in 2.7 s": the deadline in seconds with one decimal.
std::string no_answer_text(std::chrono::nanoseconds deadline);

}  // namespace harvel::engine
