// Loopback is always reachable, any other target only in the family of the
// adapter's address; a missing adapter refuses whatever it is asked.

#include "engine/net/adapter_rules.h"

#include <algorithm>

namespace harvel::engine {
namespace {

AdapterError down(const AdapterBinding& binding) {
    return AdapterError{AdapterError::Down{binding.name().value_or("")}};
}

std::string_view without_brackets(std::string_view host) {
    while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
    return host;
}

bool is_localhost(std::string_view host) {
    constexpr std::string_view localhost = "localhost";
    return host.size() == localhost.size() &&
           std::equal(host.begin(), host.end(), localhost.begin(), [](char c, char l) {
               return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == l;
           });
}

// A URL's host holds an IPv6 literal inside one pair of brackets.
std::optional<asio::ip::address> host_literal(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const auto address = parse_ip(host.substr(1, host.size() - 2));
        if (address && address->is_v6()) return address;
        return std::nullopt;
    }
    return parse_ip(host);
}

}  // namespace

std::expected<void, AdapterError> adapter_binding_for_ip(const AdapterBinding& binding,
                                                         const asio::ip::address& target) {
    if (std::holds_alternative<AdapterBinding::None>(binding.state)) return {};
    const BoundAdapter* adapter = binding.bound_adapter();
    if (adapter == nullptr) return std::unexpected(down(binding));
    if (is_loopback_ip(target)) return {};
    if (local_family(*adapter) != family_of(target)) {
        return std::unexpected(
            AdapterError{AdapterError::Family{.ip = target.to_string(), .label = adapter->label}});
    }
    return {};
}

std::expected<void, AdapterError> adapter_binding_for_url(const AdapterBinding& binding,
                                                          std::string_view host) {
    if (const auto literal = host_literal(host)) return adapter_binding_for_ip(binding, *literal);
    if (std::holds_alternative<AdapterBinding::Missing>(binding.state)) {
        return std::unexpected(down(binding));
    }
    return {};
}

std::vector<asio::ip::address> servers_for_adapter(const AdapterBinding& binding,
                                                   std::span<const asio::ip::address> servers) {
    const BoundAdapter* adapter = binding.bound_adapter();
    if (adapter == nullptr) return {servers.begin(), servers.end()};
    const auto family = local_family(*adapter);
    std::vector<asio::ip::address> kept;
    for (const auto& server : servers) {
        if (is_loopback_ip(server) || family == family_of(server)) kept.push_back(server);
    }
    return kept;
}

std::expected<std::optional<asio::ip::address>, AdapterError> builder_local_address(
    const AdapterBinding& binding, bool skip) {
    if (std::holds_alternative<AdapterBinding::Missing>(binding.state)) {
        return std::unexpected(down(binding));
    }
    const BoundAdapter* adapter = binding.bound_adapter();
    if (adapter == nullptr || skip) return std::nullopt;
    if (adapter->ipv4) return asio::ip::address(*adapter->ipv4);
    if (adapter->ipv6) return asio::ip::address(*adapter->ipv6);
    return std::nullopt;
}

bool is_loopback_host(std::string_view host) {
    const std::string_view bare = without_brackets(host);
    if (is_localhost(bare)) return true;
    const auto address = parse_ip(bare);
    return address && is_loopback_ip(*address);
}

}  // namespace harvel::engine
