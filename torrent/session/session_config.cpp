#include "torrent/session/session_options.h"

#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/net/route_error.h"
#include "engine/url.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_limits.h"
#include "torrent/trackers/dht_nodes.h"

namespace harvel::torrent {
namespace {

using lt::settings_pack;

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

std::string host_port(const asio::ip::address& address, std::uint16_t port) {
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(port);
}

std::string listen_interfaces(const SessionConfig& config, const NetChoices& choices, std::uint16_t port) {
    if (!choices.listening) return {};
    if (choices.bind_address) return host_port(*choices.bind_address, port);
    const std::string p = std::to_string(port);
    if (config.local_only || choices.ipv4_binding) return "0.0.0.0:" + p;
    return "0.0.0.0:" + p + ",[::]:" + p;
}

bool is_loopback(const asio::ip::address& address) { return address.is_loopback(); }

void set_proxy(settings_pack& pack, const std::string& proxy) {
    const auto url = engine::Url::parse(proxy);
    if (!url) return;
    const bool login = url->user() && !url->user()->empty();
    pack.set_int(settings_pack::proxy_type, login ? settings_pack::socks5_pw : settings_pack::socks5);
    pack.set_str(settings_pack::proxy_hostname, url->host());
    pack.set_int(settings_pack::proxy_port, url->port_or_default() ? url->port_or_default() : 1080);
    if (login) {
        pack.set_str(settings_pack::proxy_username, *url->user());
        pack.set_str(settings_pack::proxy_password, url->password().value_or(""));
    }
    pack.set_bool(settings_pack::proxy_hostnames, url->scheme() == "socks5h");
    pack.set_bool(settings_pack::proxy_peer_connections, true);
    pack.set_bool(settings_pack::proxy_tracker_connections, true);
    // Many SOCKS5 proxies relay no UDP: a peer's uTP call would come in
    // around the proxy. Outgoing calls are TCP in any case.
    pack.set_bool(settings_pack::enable_incoming_utp, false);
}

}  // namespace

NetChoices net_choices(const SessionConfig& config) {
    NetChoices choices;
    choices.proxied = config.proxy.has_value();
    choices.ipv4_binding = config.bind && config.bind->is_v4();
    choices.dht_on = config.dht && !choices.proxied && (!config.local_only || config.dht_nodes);
    if (config.bind) choices.bind_address = config.bind;
    else if (config.address) choices.bind_address = config.address;
    else if (config.local_only) choices.bind_address = asio::ip::make_address_v4("127.0.0.1");
    choices.listening = config.incoming && !choices.proxied;
    if (choices.listening && !config.port) choices.saved_port = read_listen_port(config.folder);
    std::error_code error;
    if (config.blocklist && std::filesystem::is_regular_file(*config.blocklist, error)) {
        choices.blocklist_url = "file://" + std::filesystem::absolute(*config.blocklist, error).string();
    }
    return choices;
}

lt::settings_pack session_options(const SessionConfig& config, const NetChoices& choices, std::uint16_t port) {
    settings_pack pack;
    pack.set_str(settings_pack::user_agent, "Harvel/0.5");
    pack.set_str(settings_pack::listen_interfaces, listen_interfaces(config, choices, port));
    // A fixed port fails instead of drifting to a neighbour.
    pack.set_bool(settings_pack::listen_system_port_fallback, false);
    pack.set_int(settings_pack::max_retry_port_bind, 0);

    pack.set_bool(settings_pack::enable_dht, choices.dht_on);
    if (choices.dht_on) {
        const auto nodes = dht_bootstrap_nodes(config.dht_nodes);
        pack.set_str(settings_pack::dht_bootstrap_nodes, joined(nodes));
    } else {
        pack.set_str(settings_pack::dht_bootstrap_nodes, "");
    }
    const bool bound_loopback = choices.bind_address && is_loopback(*choices.bind_address);
    pack.set_bool(settings_pack::enable_upnp, config.upnp && !config.local_only && !config.bind && !bound_loopback);
    pack.set_bool(settings_pack::enable_natpmp, false);
    pack.set_bool(settings_pack::enable_lsd,
                  config.lsd && !config.local_only && !choices.proxied && !config.bind);

    if (config.bind) pack.set_str(settings_pack::outgoing_interfaces, config.bind->to_string());
    else if (config.local_only) pack.set_str(settings_pack::outgoing_interfaces, "127.0.0.1");
    else if (config.address && !choices.proxied) pack.set_str(settings_pack::outgoing_interfaces, config.address->to_string());
    // A peer on this computer that went (a pause, a check) is called again
    // within a second, not after the minute a remote one waits.
    if (config.local_only) pack.set_int(settings_pack::min_reconnect_time, 1);

    if (config.proxy) set_proxy(pack, *config.proxy);

    // Read and written through the files, never mapped into the process: a
    // gigabyte downloaded or shared then holds a few dozen MiB, not the
    // gigabyte of mapped pages.
    pack.set_int(settings_pack::disk_write_mode, settings_pack::always_pwrite);
    pack.set_int(settings_pack::mmap_file_size_cutoff, std::numeric_limits<int>::max());
    // Two disk threads and one hashing thread keep up with a fast swarm on
    // loopback at half the CPU of more threads, which mostly wait on each
    // other, and cost less while idle.
    pack.set_int(settings_pack::aio_threads, 2);
    pack.set_int(settings_pack::hashing_threads, 1);
    pack.set_bool(settings_pack::validate_https_trackers, true);
    pack.set_bool(settings_pack::ssrf_mitigation, true);
    pack.set_bool(settings_pack::apply_ip_filter_to_trackers, true);
    pack.set_int(settings_pack::stop_tracker_timeout, 1);
    // Peers are called over TCP; a peer that calls in over uTP is still
    // taken. uTP runs its congestion control in the process, one system
    // call for each packet and each acknowledgement: a fast swarm then
    // cost two and a half times the CPU and ran at a fifth of the speed.
    pack.set_bool(settings_pack::enable_outgoing_utp, false);
    return pack;
}

std::optional<std::vector<std::string>> loopback_nodes_of(const char* value) {
    if (value == nullptr) return std::nullopt;
    std::vector<std::string> list;
    std::istringstream in{std::string(value)};
    for (std::string node; std::getline(in, node, ',');) {
        if (!node.empty()) list.push_back(node);
    }
    return list;
}

std::optional<std::vector<std::string>> loopback_test_nodes() {
    static const auto nodes = loopback_nodes_of(std::getenv("QRV_TEST_TORRENT_LOOPBACK"));
    return nodes;
}

SessionConfig with_test_mode(SessionConfig config) { return with_test_mode(std::move(config), loopback_test_nodes()); }

SessionConfig with_test_mode(SessionConfig config, const std::optional<std::vector<std::string>>& nodes) {
    if (nodes) {
        config.local_only = true;
        config.dht_nodes = *nodes;
        config.bind.reset();
        config.address.reset();
    }
    return config;
}

std::expected<std::optional<asio::ip::address>, std::string> binding_address(const engine::AdapterBinding& binding) {
    if (const auto* missing = std::get_if<engine::AdapterBinding::Missing>(&binding.state)) {
        return std::unexpected(engine::RouteError{engine::RouteError::Down{missing->name}}.text());
    }
    const engine::BoundAdapter* adapter = binding.bound_adapter();
    if (adapter == nullptr) return std::nullopt;
    if (adapter->ipv4) return asio::ip::address(*adapter->ipv4);
    if (adapter->ipv6) return asio::ip::address(*adapter->ipv6);
    return std::unexpected(engine::RouteError{engine::RouteError::Down{adapter->label}}.text());
}

std::optional<std::uint32_t> session_rate_limit(bool on, std::uint64_t rate) {
    const int limit = clamp_rate(on, rate);
    if (limit == 0) return std::nullopt;
    return static_cast<std::uint32_t>(limit);
}

}  // namespace harvel::torrent
