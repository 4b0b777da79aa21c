// The proxy plan of each choice (none, system, manual, a script, a failed
// script falling back to system) and the client settings built around it.

#include "engine/request/download_client.h"

#include <chrono>

#include "engine/dns/client_resolver.h"
#include "engine/http/curl_error.h"
#include "engine/http/proxy_options.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/client_builder.h"
#include "engine/net/ip_rules.h"
#include "engine/net/system_proxy.h"
#include "engine/pac/pac_find_proxy.h"
#include "engine/request/download_context.h"
#include "engine/request/redirect_rules.h"
#include "engine/tls/trust_store.h"

namespace harvel::engine {
namespace {

// The port a resolver is told for a scheme without a default of its own.
constexpr std::uint16_t fallback_port = 443;
// The transport's own default of 90 s keeps connections that servers have
// long closed; 15 s is about what servers keep an idle connection open.
constexpr std::chrono::seconds idle_lifetime{15};

using RouteAnswer = std::expected<std::optional<ProxyRoute>, ClientError>;

// How one build reaches its address.
struct ProxyPlan {
    ProxyForUrl route{};  // empty: always direct
    bool proxied = false;
    bool loopback_proxy = false;
};
using Planned = std::expected<ProxyPlan, DownloadError>;

DownloadError route_error(RouteError error) { return DownloadError::Route{std::move(error)}; }

// The proxy in the form the transport uses it: scheme and port explicit
// (http assumed, 1080 for SOCKS), the login carried beside it.
std::expected<ProxyRoute, ClientError> proxy_route(const std::string& text,
                                                   std::optional<ProxyLogin> login) {
    auto endpoint = proxy_endpoint(ProxyRoute{.address = text, .login = std::move(login)});
    if (!endpoint) return std::unexpected(std::move(endpoint.error()));
    return ProxyRoute{.address = endpoint->curl_text(), .login = std::move(endpoint->login)};
}

class EveryScheme {
public:
    explicit EveryScheme(ProxyRoute route) : route_(std::move(route)) {}
    RouteAnswer operator()(const Url&) const { return route_; }

private:
    ProxyRoute route_;
};

class PerScheme {
public:
    PerScheme(ProxyRoute route, bool http, bool https)
        : route_(std::move(route)), http_(http), https_(https) {}
    RouteAnswer operator()(const Url& url) const {
        const bool through = url.scheme() == "https" ? https_ : http_;
        if (!through) return std::nullopt;
        return route_;
    }

private:
    ProxyRoute route_;
    bool http_;
    bool https_;
};

// One proxy for every scheme: the system's under a binding, or a script's.
Planned single_proxy(const std::string& text, const AdapterBinding& binding) {
    ProxyPlan plan{.proxied = true};
    if (auto checked = proxy_check(text, true, plan.loopback_proxy, binding); !checked) {
        return std::unexpected(route_error(std::move(checked.error())));
    }
    auto route = proxy_route(text, std::nullopt);
    if (!route) return std::unexpected(DownloadError::from_client(std::move(route.error())));
    plan.route = EveryScheme(std::move(*route));
    return plan;
}

Planned system_plan(const Url& url, const AdapterBinding& binding) {
    if (std::holds_alternative<AdapterBinding::None>(binding.state)) {
        ProxyPlan plan{.route = system_proxy_route()};
        const auto route = plan.route(url);
        plan.proxied = route && route->has_value();
        return plan;
    }
    const auto text = system_proxy_for_url(url);
    if (!text) return ProxyPlan{};
    return single_proxy(*text, binding);
}

Planned manual_plan(const ProxyChoice::Manual& manual, const std::optional<ProxyLogin>& login,
                    const Url& url, const AdapterBinding& binding) {
    ProxyPlan plan;
    if (!manual.http && !manual.https) return plan;
    if (auto checked =
            proxy_check(manual.address, manual.http && manual.https, plan.loopback_proxy, binding);
        !checked) {
        return std::unexpected(route_error(std::move(checked.error())));
    }
    plan.proxied = url.scheme() == "https" ? manual.https : manual.http;
    auto route = proxy_route(manual.address, login);
    if (!route) return std::unexpected(DownloadError::from_client(std::move(route.error())));
    plan.route = PerScheme(std::move(*route), manual.http, manual.https);
    return plan;
}

// A script that fails or answers nothing usable leaves the System rule.
// The route chosen here holds for every hop (see client_base).
Planned script_plan(const ScriptAnswer& answer, const Url& url, const AdapterBinding& binding) {
    if (answer.entries) {
        const ScriptChoice choice = choose_script_entry(*answer.entries);
        if (choice.kind == ScriptChoice::Kind::Direct) return ProxyPlan{};
        if (choice.kind == ScriptChoice::Kind::Proxy) return single_proxy(choice.proxy, binding);
    }
    return system_plan(url, binding);
}

Planned proxy_plan(const DownloadOptions& options, const Url& url,
                   const std::optional<ScriptAnswer>& asked) {
    const ProxyChoice& choice = options.proxy;
    if (const auto* manual = std::get_if<ProxyChoice::Manual>(&choice.mode)) {
        return manual_plan(*manual, choice.login, url, options.adapter);
    }
    if (std::holds_alternative<ProxyChoice::Script>(choice.mode)) {
        if (asked) return script_plan(*asked, url, options.adapter);
        return script_plan(script_proxy_answer(options, url), url, options.adapter);
    }
    if (std::holds_alternative<ProxyChoice::System>(choice.mode)) {
        return system_plan(url, options.adapter);
    }
    return ProxyPlan{};
}

// A root that is no DER certificate is skipped rather than failing the
// download: the system's roots may still serve.
std::vector<DerCertificate> usable_roots(const std::vector<std::vector<std::uint8_t>>& roots) {
    std::vector<DerCertificate> usable;
    for (const auto& root : roots) {
        const DerCertificate one[] = {root};
        if (parse_extra_roots(one)) usable.push_back(root);
    }
    return usable;
}

std::vector<PinnedHost> pinned_hosts(const DownloadOptions& options) {
    std::vector<PinnedHost> pinned;
    for (const auto& [host, texts] : options.pinned_hosts) {
        std::vector<asio::ip::address> addresses;
        for (const auto& text : texts) {
            if (const auto ip = parse_ip(text)) addresses.push_back(*ip);
        }
        if (!addresses.empty()) pinned.emplace_back(host, std::move(addresses));
    }
    return pinned;
}

RedirectPolicy redirect_rule(const DownloadOptions& options, std::shared_ptr<GetSet> get_set,
                             bool follow_redirects, bool loopback_only) {
    if (!follow_redirects) return no_redirects();
    RedirectPolicy base =
        options.body ? post_redirect_policy(std::move(get_set)) : default_redirect_policy();
    if (std::holds_alternative<AdapterBinding::None>(options.adapter.state)) return base;
    return bound_redirect_policy(std::move(base), options.adapter, loopback_only);
}

// The script's look-ups go where the download's own would: its DNS
// choice, through its adapter, trusting its extra roots.
PacEnvironment script_environment(const DownloadOptions& options) {
    return PacEnvironment{.dns = options.dns,
                          .adapter = options.adapter,
                          .extra_roots = usable_roots(options.extra_roots)};
}

ScriptAnswer answer_of(const PacAnswer& answer) {
    if (!answer) return {};
    std::vector<ScriptEntry> entries;
    for (const PacProxy& entry : *answer) {
        const std::string* address = entry.proxy_address();
        entries.push_back(address ? ScriptEntry(*address) : std::nullopt);
    }
    return {.entries = std::move(entries)};
}

asio::awaitable<ScriptAnswer> no_script() {
    ScriptAnswer none;
    co_return none;
}

// Takes everything by value: the caller's options may be gone by the time
// the answer is awaited.
asio::awaitable<ScriptAnswer> asked_script(std::shared_ptr<const std::string> script, Url url,
                                           PacEnvironment environment,
                                           CancellationToken cancel) {
    auto asking = pac_find_proxy(std::move(script), std::move(url), std::move(environment),
                                 std::move(cancel));
    const PacAnswer answer = co_await std::move(asking);
    co_return answer_of(answer);
}

// A plan's failure in the transport's terms: an adapter refusal stays a
// route error, anything else is the client error it came from.
ClientError client_error_of(const DownloadError& error) {
    if (const auto* refused = error.get<DownloadError::Route>()) {
        ClientError failure = client_failure(ClientError::Category::Connect, {refused->error.text()});
        failure.route = refused->error;
        return failure;
    }
    if (const auto* network = error.get<DownloadError::Network>()) return *network->error;
    return client_failure(ClientError::Category::Build, {error.text()});
}

// The route for one hop of a client built with a script's answer: the
// first host keeps that answer, another host (a redirect's) asks the script
// again. Everything is taken by value, as the hop may outlive the caller.
asio::awaitable<RouteAnswer> script_route(Url url, std::string first_host, ProxyForUrl first_route,
                                          std::shared_ptr<const std::string> script,
                                          PacEnvironment environment, AdapterBinding binding) {
    if (url.host() == first_host) co_return first_route ? first_route(url) : RouteAnswer();
    auto asking = asked_script(std::move(script), url, std::move(environment), {});
    const ScriptAnswer answer = co_await std::move(asking);
    auto plan = script_plan(answer, url, binding);
    if (!plan) co_return std::unexpected(client_error_of(plan.error()));
    co_return plan->route ? plan->route(url) : RouteAnswer();
}

ProxyAsker script_asker(const DownloadOptions& options, const Url& first, ProxyForUrl first_route) {
    const auto& script = std::get<ProxyChoice::Script>(options.proxy.mode);
    return [first_host = first.host(), first_route = std::move(first_route), text = script.text,
            environment = script_environment(options),
            binding = options.adapter](Url url) -> asio::awaitable<RouteAnswer> {
        return script_route(std::move(url), first_host, first_route, text, environment, binding);
    };
}

bool none_or_system(const ProxyChoice& choice) {
    return std::holds_alternative<ProxyChoice::None>(choice.mode) ||
           std::holds_alternative<ProxyChoice::System>(choice.mode);
}

}  // namespace

asio::awaitable<ScriptAnswer> ask_proxy_script(const DownloadOptions& options, const Url& url,
                                               const CancellationToken& cancel) {
    const auto* script = std::get_if<ProxyChoice::Script>(&options.proxy.mode);
    if (!script) return no_script();
    return asked_script(script->text, url, script_environment(options), cancel);
}

ScriptAnswer script_proxy_answer(const DownloadOptions& options, const Url& url) {
    const auto* script = std::get_if<ProxyChoice::Script>(&options.proxy.mode);
    if (!script) return {};
    return answer_of(pac_find_proxy_blocking(script->text, url, script_environment(options)));
}

ScriptChoice choose_script_entry(std::span<const ScriptEntry> entries) {
    for (const ScriptEntry& entry : entries) {
        if (!entry) return {.kind = ScriptChoice::Kind::Direct};
        if (proxy_endpoint(ProxyRoute{.address = *entry})) {
            return {.kind = ScriptChoice::Kind::Proxy, .proxy = *entry};
        }
    }
    return {};
}

std::expected<ClientBase, DownloadError> client_base(const DownloadOptions& options, const Url& url,
                                                     const std::optional<ScriptAnswer>& asked) {
    const std::uint16_t port = url.port_or_default() != 0 ? url.port_or_default() : fallback_port;
    if (auto allowed = adapter_binding_for_url(options.adapter, url.host()); !allowed) {
        return std::unexpected(route_error(std::move(allowed.error())));
    }

    ClientBase base;
    ClientSettings& settings = base.settings;
    settings.extra_roots = usable_roots(options.extra_roots);
    auto plan = proxy_plan(options, url, asked);
    if (!plan) return std::unexpected(std::move(plan.error()));
    settings.proxy_for = std::move(plan->route);
    if (std::holds_alternative<ProxyChoice::Script>(options.proxy.mode)) {
        settings.ask_proxy = script_asker(options, url, settings.proxy_for);
    }
    base.proxied = plan->proxied;
    base.loopback_proxy = plan->loopback_proxy;

    base.left_unbound =
        plan->loopback_proxy || (is_loopback_host(url.host()) && none_or_system(options.proxy));
    if (auto bound = bind_builder_to_adapter(settings, options.adapter, base.left_unbound);
        !bound) {
        return std::unexpected(route_error(std::move(bound.error())));
    }

    settings.resolver = std::make_shared<ClientResolver>(
        make_client_resolver(pinned_hosts(options), port, options.dns, settings.extra_roots,
                             options.adapter, options.connect_timeout));
    settings.user_agent = options.user_agent;
    settings.public_peers_only = options.public_peers_only;
    settings.connect_timeout = options.connect_timeout;
    settings.read_timeout = options.read_timeout;
    settings.idle_lifetime = idle_lifetime;
    settings.idle_connections = options.connection_count();
    return base;
}

std::expected<PlainClient, DownloadError> build_client(const DownloadOptions& options,
                                                       const Url& url,
                                                       std::shared_ptr<GetSet> get_set,
                                                       std::shared_ptr<ServerInfo> server,
                                                       bool follow_redirects,
                                                       const std::optional<ScriptAnswer>& asked) {
    if (!get_set) get_set = std::make_shared<GetSet>();
    if (!server) server = std::make_shared<ServerInfo>();
    auto base = client_base(options, url, asked);
    if (!base) return std::unexpected(std::move(base.error()));
    ClientSettings settings = std::move(base->settings);
    settings.redirect_policy = redirect_rule(options, get_set, follow_redirects,
                                             base->left_unbound && !base->loopback_proxy);
    server->set_proxied(base->proxied);

    auto client = HttpClient::create(std::move(settings));
    if (!client) return std::unexpected(DownloadError::from_client(std::move(client.error())));
    return PlainClient(std::move(*client), std::move(server));
}

std::expected<PlainClient, DownloadError> standalone_client(const DownloadOptions& options,
                                                            const Url& url,
                                                            const std::optional<ScriptAnswer>& asked) {
    return build_client(options, url, std::make_shared<GetSet>(), std::make_shared<ServerInfo>(),
                        true, asked);
}

std::expected<PlainClient, DownloadError> standalone_client_no_redirects(
    const DownloadOptions& options, const Url& url, const std::optional<ScriptAnswer>& asked) {
    return build_client(options, url, std::make_shared<GetSet>(), std::make_shared<ServerInfo>(),
                        false, asked);
}

}  // namespace harvel::engine
