/*
 * Builds the engine's DNS configuration from the settings' text fields, or a translated sentence
 * for the first check that fails. check_dns_choice picks the path: no protocol means the system's
 * resolver, a known provider goes to from_row, and everything else goes to from_own_servers. The
 * helpers pass failures up as the error side of std::expected, so a configuration comes out only
 * when the checks on its path passed. dns_config runs the same checks on the stored settings and
 * drops the sentence. No state is kept between calls.
 */
#include "model/network/dns_choice.h"

#include <optional>
#include <string_view>

#include "engine/dns/dns_provider.h"
#include "engine/dns/dns_servers.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/settings/settings.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

using engine::DnsConfig;
using engine::DnsProtocol;

constexpr std::string_view https_scheme = "https://";
// A DNS-over-HTTPS address names its servers by host; typed addresses only
// help it skip looking that host up, so they carry no port of their own.
constexpr std::uint16_t no_port = 0;


std::string how_text(DnsProtocol protocol) {
    switch (protocol) {
        case DnsProtocol::Plain:
            return i18n::tr("plain DNS");
        case DnsProtocol::Tls:
            return i18n::tr("DNS over TLS");
        case DnsProtocol::Https:
            return i18n::tr("DNS over HTTPS");
    }
    // Reached only by a value outside the three cases, since each of them returns.
    return i18n::tr("plain DNS");
}

std::unexpected<std::string> refusal(std::string text) { return std::unexpected(std::move(text)); }

std::unexpected<std::string> not_an_address(std::string_view piece) {
    return refusal(i18n::format_named(i18n::tr("\"{what}\" isn't an IP address."), {{"what", piece}}));
}

std::expected<std::vector<engine::SocketAddress>, std::string> typed_servers(const DnsFields& fields,
                                                                              std::uint16_t default_port) {
    auto servers = engine::parse_dns_servers(fields.servers, default_port);
    if (!servers) return not_an_address(servers.error());
    // The parser can succeed with an empty list, so that case has to be refused here; own_https
    // leaves this check out because its servers are optional.
    if (servers->empty()) return refusal(i18n::tr("Type at least one server address."));
    return servers;
}

// The protocol is checked before the ID, so a provider that doesn't offer it is refused with that
// sentence whatever the ID says. The protocol's text serves both the refusal and the label, as in
// "Name (DNS over TLS)".
std::expected<DnsConfig, std::string> from_row(const engine::DnsProvider& row, DnsProtocol protocol,
                                               const DnsFields& fields) {
    const std::string how = how_text(protocol);
    if (!row.offers(protocol)) {
        return refusal(i18n::format_named(i18n::tr("{name} isn't offered as {how}."),
                                          {{"name", row.display_name}, {"how", how}}));
    }
    if (!engine::is_nextdns_id(fields.nextdns_id)) {
        return refusal(i18n::tr("A NextDNS configuration ID is six letters and digits (0-9, a-f)."));
    }
    std::string label = std::string(row.display_name) + " (" + how + ")";
    return DnsConfig::from_provider(row, protocol, fields.nextdns_id, fields.fallback, std::move(label));
}

// "https://" in any letter case, lower-cased: the engine compares the
// scheme as written.
std::optional<std::string> https_address(std::string_view typed) {
    const std::string_view text = trim_unicode_space(typed);
    if (text.size() < https_scheme.size() ||
        i18n::ascii_lower(text.substr(0, https_scheme.size())) != https_scheme) {
        return std::nullopt;
    }
    std::string address = std::string(https_scheme) + std::string(text.substr(https_scheme.size()));
    if (!engine::Url::parse(address)) return std::nullopt;
    return address;
}

std::expected<DnsConfig::Https, std::string> own_https(const DnsFields& fields) {
    auto address = https_address(fields.doh_url);
    if (!address) return refusal(i18n::tr("Type the server's https:// address."));
    auto servers = engine::parse_dns_servers(fields.servers, no_port);
    if (!servers) return not_an_address(servers.error());
    DnsConfig::Https https{.url = std::move(*address), .servers = {}};
    // Only the IPs are copied, which drops any port. With no servers typed the list stays empty
    // and the URL alone makes the choice.
    for (const auto& server : *servers) https.servers.push_back(server.ip);
    return https;
}

std::expected<DnsConfig, std::string> from_own_servers(DnsProtocol protocol, const DnsFields& fields) {
    // Starts as the system's resolver so that label and fallback are set once; each case below
    // then replaces the mode or returns its refusal, so a half-filled configuration never leaves.
    DnsConfig config{.mode = DnsConfig::System{},
                     .label = i18n::format_named(i18n::tr("your DNS ({how})"), {{"how", how_text(protocol)}}),
                     .fallback = fields.fallback};
    switch (protocol) {
        case DnsProtocol::Plain: {
            auto servers = typed_servers(fields, engine::plain_dns_port);
            if (!servers) return std::unexpected(servers.error());
            config.mode = DnsConfig::Plain{std::move(*servers)};
            break;
        }
        case DnsProtocol::Tls: {
            auto servers = typed_servers(fields, engine::dns_over_tls_port);
            if (!servers) return std::unexpected(servers.error());
            // The servers are checked before the name, so when both are wrong the user reads about
            // the addresses first.
            const std::string_view name = trim_unicode_space(fields.tls_name);
            if (name.empty()) return refusal(i18n::tr("Type the name the server's certificate shows."));
            config.mode = DnsConfig::Tls{std::string(name), std::move(*servers)};
            break;
        }
        case DnsProtocol::Https: {
            auto https = own_https(fields);
            if (!https) return std::unexpected(https.error());
            config.mode = std::move(*https);
            break;
        }
    }
    return config;
}

}  // namespace

std::optional<DnsProtocol> dns_protocol(std::uint8_t mode) {
    switch (mode) {
        case dns_mode_plain:
            return DnsProtocol::Plain;
        case dns_mode_tls:
            return DnsProtocol::Tls;
        case dns_mode_https:
            return DnsProtocol::Https;
        default:
            return std::nullopt;
    }
}

DnsFields dns_fields(const Settings& settings) {
    return {.mode = settings.dns_mode,
            .provider = settings.dns_provider,
            .servers = settings.dns_servers,
            .tls_name = settings.dns_tls_name,
            .doh_url = settings.dns_doh_url,
            .nextdns_id = settings.dns_nextdns_id,
            .fallback = settings.dns_fallback};
}

std::expected<DnsConfig, std::string> check_dns_choice(const DnsFields& fields) {
    const auto protocol = dns_protocol(fields.mode);
    // This is a success, not a refusal: with mode 0 or 4, say, the other fields aren't looked at,
    // so leftover bad text in them can't raise a sentence.
    if (!protocol) return DnsConfig{};
    // A name that find_dns_provider has no row for isn't an error; the user's own server fields
    // are used instead.
    if (const auto* row = engine::find_dns_provider(fields.provider)) return from_row(*row, *protocol, fields);
    return from_own_servers(*protocol, fields);
}

DnsConfig dns_config(const Settings& settings) {
    auto checked = check_dns_choice(dns_fields(settings));
    return checked ? std::move(*checked) : DnsConfig{};
}

}  // namespace harvel::model
