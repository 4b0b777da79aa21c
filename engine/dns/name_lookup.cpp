// Local names (no dot, .local, .lan, ...) go to the system; so does the
// chosen servers' silence, but only when the choice allows falling back.

#include "engine/dns/name_lookup.h"

#include <array>

#include "engine/dns/build_resolver.h"
#include "engine/dns/system_lookup.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {
namespace {

// Without leading dots, because is_local_name checks for the dot in front itself and also accepts
// the bare suffix as a name.
constexpr std::array<std::string_view, 5> local_suffixes{"localhost", "local", "lan", "home.arpa",
                                                         "internal"};

// Turns "[::1]" into "::1" for parse_ip. The brackets need not be paired. The result points into
// the caller's text and lives no longer than it.
std::string_view without_brackets(std::string_view host) {
    while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
    return host;
}

// Filters the answer for the adapter itself, so resolve_host returns it as it is. ask_dns_servers
// doesn't filter, and there resolve_host does it.
asio::awaitable<std::expected<std::vector<asio::ip::address>, LookupError>> ask_system(
    std::string host, std::uint16_t port, AdapterBinding binding) {
    auto found = co_await system_lookup(host, port);
    if (!found) {
        co_return std::unexpected(LookupError{LookupError::Unreachable{
            std::string(system_dns_label), std::move(host), found.error().message()}});
    }
    co_return filter_for_adapter(std::move(*found), binding);
}

}  // namespace

bool is_local_name(std::string_view name) {
    while (name.ends_with('.')) name.remove_suffix(1);
    // "printer" and "printer." both end here, and so does an empty name.
    if (name.find('.') == std::string_view::npos) return true;
    for (const std::string_view suffix : local_suffixes) {
        if (name == suffix) return true;
        // The byte before the suffix must be a dot, so that only whole labels match. In "nas.lan"
        // it is position 7 - 3 - 1 = 3, the dot; in "my.milan" it is position 4, an "i", and the
        // name isn't local.
        if (name.size() > suffix.size() && name.ends_with(suffix) &&
            name[name.size() - suffix.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

std::expected<std::vector<asio::ip::address>, LookupError> filter_for_adapter(
    std::vector<asio::ip::address> addresses, const AdapterBinding& binding) {
    std::vector<asio::ip::address> kept = servers_for_adapter(binding, addresses);
    // An empty input passes through as an empty list. The refusal of the first address is fetched
    // only when the filter removed every address.
    if (!addresses.empty() && kept.empty()) {
        auto refused = adapter_binding_for_ip(binding, addresses.front());
        if (!refused) return std::unexpected(LookupError{LookupError::Adapter{refused.error()}});
    }
    return kept;
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, LookupError>> ask_dns_servers(
    DnsResolver resolver, DnsConfig config, std::string host, std::uint16_t port) {
    auto answer = co_await resolver.lookup(host);
    if (answer && !answer->empty()) co_return std::move(*answer);
    // An `answer` that holds a value here is an empty one, since the line above returned the
    // others. Testing it first also keeps `error()` from being called on a value. The system isn't
    // asked after this, even when fallback is on.
    if (answer || answer.error().no_such_name) {
        co_return std::unexpected(LookupError{LookupError::NoSuchName{config.label, host}});
    }
    if (!config.fallback) {
        co_return std::unexpected(LookupError{
            LookupError::Unreachable{config.label, host, std::move(answer.error().text)}});
    }
    // Only the servers' silence or failure gets this far. If the system fails too, the error still
    // names the chosen DNS but carries the system's text.
    auto found = co_await system_lookup(host, port);
    if (!found) {
        co_return std::unexpected(
            LookupError{LookupError::Unreachable{config.label, host, found.error().message()}});
    }
    co_return std::move(*found);
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, LookupError>> resolve_host(
    std::string host, std::uint16_t port, DnsConfig config, std::vector<DerCertificate> extra_roots,
    AdapterBinding binding, DnsHooks hooks) {
    // Comes before every other rule, so an address typed as the host causes no DNS query in any
    // mode. The adapter still has to be able to reach it.
    if (const auto literal = parse_ip(without_brackets(host))) {
        if (auto allowed = adapter_binding_for_ip(binding, *literal); !allowed) {
            co_return std::unexpected(LookupError{LookupError::Adapter{allowed.error()}});
        }
        co_return std::vector<asio::ip::address>{*literal};
    }
    // Refused before a resolver is built or the system asked, so no query leaves by another route
    // while the chosen adapter is missing.
    if (std::holds_alternative<AdapterBinding::Missing>(binding.state)) {
        co_return std::unexpected(LookupError{
            LookupError::Adapter{AdapterError{AdapterError::Down{binding.name().value_or("")}}}});
    }
    if (std::holds_alternative<DnsConfig::System>(config.mode) || is_local_name(host)) {
        auto found = co_await ask_system(std::move(host), port, std::move(binding));
        co_return found;
    }
    auto resolver =
        co_await build_resolver(config, std::move(extra_roots), binding, std::move(hooks));
    if (!resolver) co_return std::unexpected(std::move(resolver.error()));
    // `config` is moved only here, because build_resolver above still needs it.
    auto found = co_await ask_dns_servers(std::move(*resolver), std::move(config), host, port);
    if (!found) co_return std::unexpected(std::move(found.error()));
    co_return filter_for_adapter(std::move(*found), binding);
}

}  // namespace harvel::engine
