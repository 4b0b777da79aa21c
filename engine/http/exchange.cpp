// Pinning every name of the hop (the proxy's, and the target's unless the
// proxy looks it up) to the addresses the adapter allows, and holding an
// address someone else named to the rule of outside_links.h.

#include "engine/http/exchange.h"

#include <curl/curl.h>

#include "engine/http/curl_error.h"
#include "engine/http/curl_transfer.h"
#include "engine/http/detail/race.h"
#include "engine/http/resolve_pin.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/ip_rules.h"
#include "engine/net/outside_links.h"

namespace harvel::engine {
namespace {

using Category = ClientError::Category;

// The port assumed for a scheme without a default of its own.
constexpr std::uint16_t fallback_port = 443;

ClientError connect_error(const Url& url, std::string detail,
                          std::optional<RouteError> route = std::nullopt, bool timed_out = false) {
    ClientError error = client_failure(
        Category::Connect,
        {"error sending request for url (" + url.without_password().text() + ")", std::move(detail)});
    error.timed_out = timed_out;
    error.route = std::move(route);
    error.host = url.host();
    return error;
}

// "host:port:addr,addr" for CURLOPT_RESOLVE, or nothing for an IP literal,
// which curl never looks up. With `outside_link` the host is one someone
// else named: any address of it the rule refuses refuses the request
// (outside_links.h), since what is pinned is what is connected to.
asio::awaitable<std::expected<std::optional<std::string>, ClientError>> pin(
    const detail::ClientCore& client, const Url& url, std::string host, std::uint16_t port,
    const CancellationToken& cancel, bool outside_link = false) {
    using Pin = std::expected<std::optional<std::string>, ClientError>;
    if (const auto literal = parse_ip(host)) {
        if (outside_link && !outside_link_may_reach(*literal))
            co_return std::unexpected(connect_error(url, outside_link_refusal(*literal)));
        co_return Pin(std::nullopt);
    }
    auto looking_up = detail::or_cancelled(client.settings.resolver->resolve(host, port), cancel);
    auto found = co_await std::move(looking_up);
    if (!found) co_return std::unexpected(cancelled_error());
    if (!*found) {
        // A look-up that ran out of time is still a failure to connect: the
        // user reads the look-up's own text, which names its deadline.
        ResolveError& failure = found->error();
        ClientError error = connect_error(url, failure.text, std::move(failure.route));
        if (!error.route) {
            error.lookup = failure.system_fault ? ClientError::Lookup::SystemFault
                                                : ClientError::Lookup::NoAddress;
        }
        co_return std::unexpected(std::move(error));
    }
    if (outside_link) {
        if (auto refused = outside_link_refusal_of(**found))
            co_return std::unexpected(connect_error(url, std::move(*refused)));
    }
    std::vector<asio::ip::address> addresses;
    std::optional<RouteError> refusal;
    for (const asio::ip::address& address : **found) {
        if (auto allowed = adapter_binding_for_ip(client.settings.adapter, address); !allowed) {
            if (!refusal) refusal = std::move(allowed.error());
            continue;
        }
        addresses.push_back(address);
    }
    if (addresses.empty()) {
        if (refusal) co_return std::unexpected(connect_error(url, refusal->text(), refusal));
        ClientError error = connect_error(url, "the server's name has no address");
        error.lookup = ClientError::Lookup::NoAddress;
        co_return std::unexpected(std::move(error));
    }
    co_return Pin(resolve_pin(host, port, addresses));
}

using RouteAnswer = std::expected<std::optional<ProxyRoute>, ClientError>;

std::expected<std::optional<ProxyEndpoint>, ClientError> endpoint_of(RouteAnswer route) {
    if (!route) return std::unexpected(std::move(route.error()));
    if (!*route) return std::nullopt;
    auto endpoint = proxy_endpoint(**route);
    if (!endpoint) return std::unexpected(std::move(endpoint.error()));
    return std::move(*endpoint);
}

asio::awaitable<std::expected<std::optional<ProxyEndpoint>, ClientError>> proxy_for(
    const ClientSettings& settings, const Url& url) {
    if (settings.ask_proxy) {
        auto asking = settings.ask_proxy(url);
        RouteAnswer route = co_await std::move(asking);
        co_return endpoint_of(std::move(route));
    }
    if (!settings.proxy_for) co_return std::nullopt;
    co_return endpoint_of(settings.proxy_for(url));
}

}  // namespace

asio::awaitable<std::expected<Response, ClientError>> exchange(
    std::shared_ptr<const detail::ClientCore> client, Request request, CancellationToken cancel) {
    const ClientSettings& settings = client->settings;
    const Url& url = request.url;
    if (url.scheme() != "http" && url.scheme() != "https") {
        co_return std::unexpected(
            client_failure(Category::Build, {"unsupported address " + url.without_password().text()}));
    }
    if (auto allowed = adapter_binding_for_url(settings.adapter, url.host()); !allowed) {
        co_return std::unexpected(connect_error(url, allowed.error().text(), allowed.error()));
    }
    auto asking = proxy_for(settings, url);
    auto proxy = co_await std::move(asking);
    if (!proxy) co_return std::unexpected(std::move(proxy.error()));

    std::vector<std::string> pins;
    if (*proxy) {
        auto pinning = pin(*client, url, (*proxy)->host, (*proxy)->port, cancel);
        auto pinned = co_await std::move(pinning);
        if (!pinned) co_return std::unexpected(std::move(pinned.error()));
        if (*pinned) pins.push_back(std::move(**pinned));
    }
    // An address someone else named is held to the rule by what its host
    // resolves to here: the addresses pinned are those connected to, or
    // handed to a proxy that takes addresses (SOCKS4, SOCKS5). A proxy
    // that looks the name up itself (HTTP, SOCKS4a, SOCKS5h) is asked only
    // when this look-up finds nothing refused; past it, the proxy's own
    // rules hold.
    const bool outside_link = settings.public_peers_only;
    const std::uint16_t port = url.port_or_default() != 0 ? url.port_or_default() : fallback_port;
    if (!*proxy || (*proxy)->resolves_target_here()) {
        auto pinning = pin(*client, url, ascii_host(url), port, cancel, outside_link);
        auto pinned = co_await std::move(pinning);
        if (!pinned) co_return std::unexpected(std::move(pinned.error()));
        if (*pinned) pins.push_back(std::move(**pinned));
    } else if (outside_link) {
        auto checking = pin(*client, url, ascii_host(url), port, cancel, outside_link);
        auto checked = co_await std::move(checking);
        if (!checked) co_return std::unexpected(std::move(checked.error()));
    }

    TransferPlan plan{
        .method = request.method,
        .url = url,
        .headers = std::move(request.headers),
        .body = std::move(request.body),
        .proxy = std::move(*proxy),
        .pins = std::move(pins),
        .read_timeout = request.read_timeout ? request.read_timeout : settings.read_timeout,
        .decode_content = request.decode_content.value_or(settings.decode_content),
        .http_version = request.http_version.value_or(settings.http_version),
    };
    auto transfer = CurlTransfer::start(client, std::move(plan));
    auto heading = transfer->head(cancel);
    auto head = co_await std::move(heading);
    if (!head) co_return std::unexpected(std::move(head.error()));
    Response response;
    response.head = std::move(head->head);
    response.visited = {url};
    response.connection = head->connection;
    response.body = Body(std::move(transfer), head->content_length);
    co_return response;
}

}  // namespace harvel::engine
