/*
 * Answers whether a media host can be reached, either by a bare TCP connection or by a small
 * ranged GET. Both paths wrap their asynchronous work in coroutines and drive it to the end with
 * run_on, which turns an exception into an empty optional, so lookup, client and request failures
 * come out as a plain no. host_accepts_connections makes a runtime per call and shares nothing
 * between calls, while a ServerChecker keeps one runtime and one client for its successive probes.
 */
#include "tools/servers/server_checker.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <stdexcept>
#include <variant>

#include "engine/dns/name_lookup.h"
#include "engine/net/adapter_socket.h"
#include "engine/net/system_proxy.h"
#include "engine/request/page_fetch.h"
#include "tools/manifest/time_limit.h"

namespace harvel::tools {
namespace {

// Runs one task to its end on `runtime`, on this thread; none when it threw.
template <typename T>
std::optional<T> run_on(asio::io_context& runtime, asio::awaitable<T> work) {
    // The handler writes to this local by reference. That holds because run() below returns after
    // the handler has run, while the local is still alive. On failure asio passes a default-made
    // T, so T must be default constructible.
    std::optional<T> result;
    asio::co_spawn(runtime, std::move(work), [&result](std::exception_ptr failure, T value) {
        if (!failure) result = std::move(value);
    });
    // An io_context that has run out of work stays stopped, and a further run() would return at
    // once. The restart lets one runtime serve the client's construction and then probe after
    // probe.
    runtime.restart();
    runtime.run();
    return result;
}

engine::DownloadOptions probe_options(const ToolNetworkSettings& network) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.dns = network.pac.dns;
    options.extra_roots = network.pac.extra_roots;
    options.adapter = network.binding;
    options.proxy = network.proxy;
    // Both limits bound the steps inside the client. They also matter while the client is being
    // built, which is not wrapped in within_limit as a probe is.
    options.connect_timeout = std::chrono::duration_cast<std::chrono::milliseconds>(probe_limit);
    options.read_timeout = std::chrono::duration_cast<std::chrono::milliseconds>(probe_limit);
    return options;
}

// An empty optional means the engine refused to build a client. As run_on adds its own optional
// for an exception, the caller has two layers to check.
asio::awaitable<std::optional<engine::PlainClient>> build_probe_client(engine::DownloadOptions options,
                                                                      engine::Url root) {
    auto building = engine::page_client(std::move(options), std::move(root), engine::CancellationToken());
    auto client = co_await std::move(building);
    if (!client) co_return std::nullopt;
    co_return std::move(*client);
}

asio::awaitable<std::optional<bool>> send_probe(engine::PlainClient client, engine::Request request,
                                                engine::CancellationToken cancel) {
    auto sending = client.send_once(std::move(request), cancel);
    auto answer = co_await std::move(sending);
    if (!answer) co_return false;
    const std::uint16_t status = answer->head.status;
    // Redirects and errors count as no: 206 gives true, 302 and 403 give false. An optional is
    // returned, though it is filled on each path here, because within_limit uses the empty one for
    // no answer.
    co_return status >= 200 && status <= 299;
}

asio::awaitable<bool> probe_within_limit(engine::PlainClient client, engine::Request request) {
    // The request and its time limit are given the same token, so both work on one cancellation.
    engine::CancellationToken cancel;
    auto probing = send_probe(std::move(client), std::move(request), cancel);
    auto limited = manifest::within_limit<bool>(probe_limit, std::move(probing), cancel);
    const auto answered = co_await std::move(limited);
    co_return answered.value_or(false);
}

// Takes its arguments by value so that they live in the coroutine's own frame across the
// suspension. A failed lookup becomes an empty list, which the caller's loop treats as no address
// to try.
asio::awaitable<std::vector<asio::ip::address>> look_up_host(std::string host, std::uint16_t port,
                                                             engine::DnsConfig dns,
                                                             std::vector<engine::DerCertificate> roots,
                                                             engine::AdapterBinding binding) {
    auto looking_up = engine::resolve_host(std::move(host), port, std::move(dns), std::move(roots), std::move(binding));
    auto addresses = co_await std::move(looking_up);
    if (!addresses) co_return std::vector<asio::ip::address>{};
    co_return std::move(*addresses);
}

}  // namespace

bool proxy_in_force(const ToolNetworkSettings& network, std::string_view root_address) {
    const auto root = engine::Url::parse(root_address);
    if (const auto* manual = std::get_if<engine::ProxyChoice::Manual>(&network.proxy.mode)) {
        // The root's scheme chooses which manual entry counts; an address that does not parse is
        // treated as https.
        return root && root->scheme() == "http" ? manual->http : manual->https;
    }
    // A script counts as a proxy without being run, even if it would answer with a direct
    // connection for this host.
    if (std::holds_alternative<engine::ProxyChoice::Script>(network.proxy.mode)) return true;
    if (std::holds_alternative<engine::ProxyChoice::System>(network.proxy.mode)) {
        return root && engine::system_proxy_for_url(*root).has_value();
    }
    return false;
}

bool host_accepts_connections(const std::string& host, std::uint16_t port, const ToolNetworkSettings& network) {
    // A runtime of its own lets several threads call this at the same time, as the server filter
    // does.
    asio::io_context runtime(1);
    const auto addresses =
        run_on(runtime, look_up_host(host, port, network.pac.dns, network.pac.extra_roots, network.binding));
    if (!addresses) return false;
    for (const asio::ip::address& address : *addresses) {
        // On some systems connecting to an unspecified address reaches this computer itself, which
        // would pass for a reachable server.
        if (address.is_unspecified()) continue;
        // The limit applies to each address in turn, so a host with three silent addresses can
        // take about 6 s after its lookup.
        const auto connected = engine::connect_through_adapter(
            network.binding, asio::ip::tcp::endpoint(address, port),
            std::chrono::duration_cast<std::chrono::milliseconds>(connection_check_limit));
        // The socket closes as `connected` goes; nothing was sent on it.
        if (connected) return true;
    }
    return false;
}

// These are defined here because the header only forward-declares asio::io_context, and unique_ptr
// needs the full type to delete it. On destruction client_ goes before runtime_, the reverse of
// their declaration. A moved-from checker has no runtime and must not be probed.
ServerChecker::ServerChecker() = default;
ServerChecker::~ServerChecker() = default;
ServerChecker::ServerChecker(ServerChecker&&) noexcept = default;
ServerChecker& ServerChecker::operator=(ServerChecker&&) noexcept = default;

ServerChecker make_server_checker(const ToolNetworkSettings& network, const ServerFilterConfig& config) {
    ServerChecker checker;
    try {
        checker.runtime_ = std::make_unique<asio::io_context>(1);
    } catch (const std::exception&) {
        throw std::runtime_error("a runtime for the checks");
    }
    auto root = engine::Url::parse(config.root_address);
    if (!root) return checker;
    // The client is built on the runtime that later drives its probes. That runtime sits behind a
    // unique_ptr, so it keeps its address when the checker is moved.
    auto client = run_on(*checker.runtime_, build_probe_client(probe_options(network), std::move(*root)));
    if (client && *client) checker.client_ = std::move(**client);
    return checker;
}

bool probe_media_address(ServerChecker& checker, std::string_view address, const HeaderPairs& headers) {
    if (!checker.client_) return false;
    // Joins the range with whichever separator fits: /v?id=1 becomes /v?id=1&range=0-1023, and /v
    // becomes /v?range=0-1023.
    const std::string text =
        std::string(address) + (address.find('?') == std::string_view::npos ? "?" : "&") + "range=0-1023";
    auto url = engine::Url::parse(text);
    if (!url) return false;
    engine::Request request;
    request.url = std::move(*url);
    for (const auto& [name, value] : headers) request.headers[name] = value;
    // Passes a copy of the client, so the checker keeps its own for the next probe. The final
    // value_or covers a probe that threw.
    return run_on(*checker.runtime_, probe_within_limit(*checker.client_, std::move(request))).value_or(false);
}

}  // namespace harvel::tools
