// Reading `--dns`: "system", a DNS-over-HTTPS address, a service with its
// protocol ("quad9-tls") or a list of server addresses, tried in that order.

#include "cli/dns_arg.h"

#include <optional>

#include "engine/dns/dns_provider.h"
#include "engine/dns/dns_servers.h"
#include "engine/naming/unicode_text.h"

namespace harvel::cli {
namespace {

std::optional<engine::DnsProtocol> protocol_named(std::string_view word) {
    if (word == "plain") return engine::DnsProtocol::Plain;
    if (word == "tls") return engine::DnsProtocol::Tls;
    if (word == "https") return engine::DnsProtocol::Https;
    return std::nullopt;
}

// "quad9-tls": a known service id, then how to ask it. None when the text
// before the last '-' is no service id.
std::optional<std::expected<engine::DnsConfig, std::string>> service_choice(std::string_view text) {
    // The last dash separates the protocol, so a service id may contain dashes itself: "a-b-tls"
    // splits into "a-b" and "tls".
    const std::size_t dash = text.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const engine::DnsProvider* row = engine::find_dns_provider(text.substr(0, dash));
    // An empty result means "not a service" and leaves the text to the address list. Past this
    // point the service is known, so a wrong protocol is an error of its own: "quad9-foo" answers
    // with the three accepted words.
    if (row == nullptr) return std::nullopt;
    const std::string_view how = text.substr(dash + 1);
    const auto protocol = protocol_named(how);
    if (!protocol) {
        return std::unexpected("`" + std::string(how) + "`: plain, tls or https");
    }
    const std::string name(row->display_name);
    // A valid protocol word is not enough, since a service may lack that protocol.
    if (!row->offers(*protocol)) {
        return std::unexpected(name + " isn't offered as " + std::string(how));
    }
    return engine::DnsConfig::from_provider(*row, *protocol, "", false,
                                            name + " (" + std::string(how) + ")");
}

}  // namespace

// The readings are tried from the most specific to the most general: the system, an https address,
// a service with its protocol, then server addresses. Only the last one can report that the text
// fits none of them.
std::expected<engine::DnsConfig, std::string> parse_dns_arg(std::string_view typed) {
    const std::string_view text = engine::trim_white_space(typed);
    if (text.empty() || engine::equals_ascii_nocase(text, "system")) {
        return engine::DnsConfig{
            .mode = engine::DnsConfig::System{}, .label = {}, .fallback = false};
    }
    if (text.starts_with("https://")) {
        return engine::DnsConfig{
            .mode = engine::DnsConfig::Https{.url = std::string(text), .servers = {}},
            .label = std::string(text),
            .fallback = false};
    }
    // The outer optional tells whether the text named a service. The inner value goes back as it
    // is, so a service's error is not replaced by the address list's message.
    if (auto service = service_choice(text)) return std::move(*service);
    auto servers = engine::parse_dns_servers(text, engine::plain_dns_port);
    if (!servers) {
        return std::unexpected("`" + std::string(engine::trim_white_space(servers.error())) +
                               "`: not a DNS server's address, a service or an https:// address");
    }
    return engine::DnsConfig{.mode = engine::DnsConfig::Plain{.servers = std::move(*servers)},
                             .label = std::string(text),
                             .fallback = false};
}

}  // namespace harvel::cli
