#include "app/netwatch/network_fingerprint.h"

#include <string>

#include "app/netwatch/sip_hash.h"

namespace harvel::app {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The proxy as a text: its kind, where it is, what goes through it and
// its login. Only ever hashed.
std::string proxy_text(const engine::ProxyChoice& proxy) {
    std::string text = std::visit(
        Overloaded{
            [](const engine::ProxyChoice::None&) { return std::string("none"); },
            [](const engine::ProxyChoice::System&) { return std::string("system"); },
            [](const engine::ProxyChoice::Manual& manual) {
                return "manual " + manual.address + (manual.http ? " http" : "") + (manual.https ? " https" : "");
            },
            [](const engine::ProxyChoice::Script& script) {
                return "script " + (script.text ? *script.text : std::string());
            },
        },
        proxy.mode);
    if (proxy.login) text += " login " + proxy.login->user + '\n' + proxy.login->password;
    return text;
}

void write_servers(SipHasher13& hash, const std::vector<engine::SocketAddress>& servers) {
    hash.write_u64(servers.size());
    for (const auto& server : servers) {
        hash.write_text(server.ip.to_string());
        hash.write_u64(server.port);
    }
}

void write_dns(SipHasher13& hash, const engine::DnsConfig& dns) {
    hash.write_u64(dns.mode.index());
    std::visit(Overloaded{
                   [](const engine::DnsConfig::System&) {},
                   [&](const engine::DnsConfig::Plain& plain) { write_servers(hash, plain.servers); },
                   [&](const engine::DnsConfig::Tls& tls) {
                       hash.write_text(tls.tls_name);
                       write_servers(hash, tls.servers);
                   },
                   [&](const engine::DnsConfig::Https& https) {
                       hash.write_text(https.url);
                       hash.write_u64(https.servers.size());
                       for (const auto& server : https.servers) hash.write_text(server.to_string());
                   },
               },
               dns.mode);
    hash.write_u8(dns.fallback ? 1 : 0);
    hash.write_text(dns.label);
}

// 0 none, 1 bound to an adapter, 2 chosen but missing.
void write_binding(SipHasher13& hash, const engine::AdapterBinding& binding) {
    std::visit(Overloaded{
                   [&](const engine::AdapterBinding::None&) { hash.write_u64(0); },
                   [&](const engine::AdapterBinding::Bound& bound) {
                       hash.write_u64(1);
                       if (!bound.adapter) return;
                       hash.write_text(bound.adapter->label);
                       hash.write_text(bound.adapter->name);
                       hash.write_u64(bound.adapter->index);
                       hash.write_text(bound.adapter->ipv4 ? bound.adapter->ipv4->to_string() : "");
                       hash.write_text(bound.adapter->ipv6 ? bound.adapter->ipv6->to_string() : "");
                   },
                   [&](const engine::AdapterBinding::Missing& missing) {
                       hash.write_u64(2);
                       hash.write_text(missing.name);
                   },
               },
               binding.state);
}

}  // namespace

std::uint64_t network_fingerprint(const std::vector<model::DebridAccount>& accounts,
                                  const engine::DownloadOptions& snapshot) {
    SipHasher13 hash;
    for (const auto& account : accounts) {
        if (!account.enabled) continue;
        hash.write_u64(account.id);
        hash.write_u64(static_cast<std::uint64_t>(account.service));
        hash.write_text(account.secret);
    }
    hash.write_text(proxy_text(snapshot.proxy) + '\n' + snapshot.dns.label + '\n' +
                    snapshot.adapter.name().value_or(""));
    write_dns(hash, snapshot.dns);
    write_binding(hash, snapshot.adapter);
    return hash.finish();
}

}  // namespace harvel::app
