// Gathering the chosen servers (for DNS over HTTPS, the service's own name
// looked up first), keeping those the adapter can reach, IPv4 first.

#include "engine/dns/build_resolver.h"

#include <algorithm>

#include "engine/dns/system_lookup.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/ip_rules.h"
#include "engine/tls/client_config.h"
#include "engine/url.h"

namespace harvel::engine {
namespace {

using Built = std::expected<DnsResolver, LookupError>;
using Servers = std::expected<std::vector<NameServer>, LookupError>;

// Ties a configuration problem to the label of the DNS choice, so the message names which choice
// failed.
LookupError setup(const DnsConfig& config, std::string why) {
    return LookupError{LookupError::Setup{config.label, std::move(why)}};
}

// Shared by the plain TCP and the TLS modes. Servers the adapter cannot reach are dropped
// silently, so the answer may be empty; build_resolver turns that into an error. For plain TCP
// tls_name is empty.
std::vector<NameServer> over_stream(const std::vector<SocketAddress>& servers,
                                    const AdapterBinding& binding, DnsTransport transport,
                                    const std::string& tls_name) {
    std::vector<NameServer> kept;
    for (const SocketAddress& server : servers) {
        if (!adapter_binding_for_ip(binding, server.ip)) continue;
        kept.push_back(NameServer{.ip = server.ip,
                                  .transport = transport,
                                  .port = server.port,
                                  .tls_name = tls_name,
                                  .http_path = {}});
    }
    return kept;
}

// Turns a bracketed IPv6 host such as [::1] into ::1, the form parse_ip and the TLS name are
// given; other hosts pass unchanged. The view points into the caller's string, which must outlive
// it.
std::string_view without_brackets(std::string_view host) {
    while (!host.empty() && host.front() == '[') host.remove_prefix(1);
    while (!host.empty() && host.back() == ']') host.remove_suffix(1);
    return host;
}

// Every server made here shares one port, TLS name and path from the URL; only the IP differs. The
// references must stay valid across the look-up, which holds because the awaiting build_resolver
// keeps config and binding in its frame.
asio::awaitable<Servers> over_https(const DnsConfig& config, const DnsConfig::Https& https,
                                    const AdapterBinding& binding) {
    const auto url = Url::parse(https.url);
    if (!url) co_return std::unexpected(setup(config, https.url + ": " + url.error()));
    if (url->scheme() != "https") {
        co_return std::unexpected(setup(config, https.url + ": not an https:// address"));
    }
    if (url->host().empty()) co_return std::unexpected(setup(config, https.url + ": no server"));
    const std::string tls_name(without_brackets(url->host()));
    const std::uint16_t port = url->port().value_or(dns_over_https_port);

    std::vector<asio::ip::address> addresses;
    // Three sources in order of preference: an IP literal in the URL, which makes the configured
    // servers irrelevant; then the configured servers; and only when both are absent, a system
    // look-up of the host name.
    if (const auto literal = parse_ip(tls_name)) {
        addresses.push_back(*literal);
    } else if (!https.servers.empty()) {
        addresses = https.servers;
    } else {
        auto found = co_await system_lookup(tls_name, port);
        if (!found) {
            // Reported as Unreachable rather than Setup: the choice is well formed, but its own
            // host name could not be resolved.
            co_return std::unexpected(LookupError{
                LookupError::Unreachable{config.label, tls_name, found.error().message()}});
        }
        addresses = std::move(*found);
    }
    const std::string path = url->path().empty() ? "/" : url->path();
    std::vector<NameServer> kept;
    // The adapter's filter applies to all three sources alike, so even a literal address can be
    // dropped and leave the list empty.
    for (const auto& address : servers_for_adapter(binding, addresses)) {
        kept.push_back(NameServer{.ip = address,
                                  .transport = DnsTransport::Https,
                                  .port = port,
                                  .tls_name = tls_name,
                                  .http_path = path});
    }
    co_return kept;
}

asio::awaitable<Servers> name_servers(const DnsConfig& config, const AdapterBinding& binding) {
    if (const auto* plain = std::get_if<DnsConfig::Plain>(&config.mode)) {
        co_return over_stream(plain->servers, binding, DnsTransport::Tcp, {});
    }
    if (const auto* tls = std::get_if<DnsConfig::Tls>(&config.mode)) {
        co_return over_stream(tls->servers, binding, DnsTransport::Tls, tls->tls_name);
    }
    if (const auto* https = std::get_if<DnsConfig::Https>(&config.mode)) {
        co_return co_await over_https(config, *https, binding);
    }
    // Reached when the mode is none of the three above. ClientResolver sends the system mode to
    // system_lookup and so does not come here with it.
    co_return std::unexpected(
        setup(config, "the system's DNS is not asked through the DNS resolver"));
}

// Explains an empty server list, most specific cause first. A missing adapter is the reason
// whatever servers were given, so it is tested before the address-kind mismatch; with no adapter
// bound at all, the list can only have been empty from the start.
LookupError no_server_left(const DnsConfig& config, const AdapterBinding& binding) {
    if (std::holds_alternative<AdapterBinding::Missing>(binding.state)) {
        return LookupError{
            LookupError::Adapter{AdapterError{AdapterError::Down{binding.name().value_or("")}}}};
    }
    if (const BoundAdapter* adapter = binding.bound_adapter()) {
        return setup(config, "none of its servers can be reached through " + adapter->label +
                                 ": it has no address of their kind (IPv4 or IPv6)");
    }
    return setup(config, "no server given");
}

}  // namespace

// The parameters are taken by value because the coroutine may suspend in name_servers and still
// needs them afterwards.
asio::awaitable<std::expected<DnsResolver, LookupError>> build_resolver(
    DnsConfig config, std::vector<DerCertificate> extra_roots, AdapterBinding binding,
    DnsHooks hooks) {
    auto servers = co_await name_servers(config, binding);
    if (!servers) co_return std::unexpected(std::move(servers.error()));
    // A stable partition keeps the configured order within each family: v6-a, v4-a, v6-b, v4-b
    // becomes v4-a, v4-b, v6-a, v6-b.
    std::stable_partition(servers->begin(), servers->end(),
                          [](const NameServer& server) { return server.ip.is_v4(); });
    // An empty list is not an error to name_servers, so it is caught here, while binding is still
    // intact for the explanation.
    if (servers->empty()) co_return std::unexpected(no_server_left(config, binding));

    auto tls = tls_client_config(extra_roots);
    if (!tls) co_return std::unexpected(setup(config, tls.error().text));

    // A hook given by the caller wins over the installed exchange. Having neither matters only in
    // the HTTPS mode; the other modes go on with an empty function.
    DohExchange doh = hooks.doh_exchange ? hooks.doh_exchange : installed_doh_exchange();
    if (std::holds_alternative<DnsConfig::Https>(config.mode) && !doh) {
        co_return std::unexpected(
            setup(config, "DNS over HTTPS has no HTTPS transport to go through"));
    }
    // The moves come last: config is still needed for the error labels above, and extra_roots was
    // read for the TLS configuration before being handed on.
    co_return DnsResolver(DnsResolver::Parts{.servers = std::move(*servers),
                                             .tls = std::move(*tls),
                                             .binding = std::move(binding),
                                             .extra_roots = std::move(extra_roots),
                                             .doh_exchange = std::move(doh),
                                             .hosts = detail::read_hosts_file(hooks.hosts_file)});
}

}  // namespace harvel::engine
