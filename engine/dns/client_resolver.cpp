// One look-up under the client's deadline, nine tenths of its connect
// timeout, and the servers' resolver built once, on the first look-up.

#include "engine/dns/client_resolver.h"

#include <cstdio>
#include <system_error>
#include <variant>

#include "engine/dns/build_resolver.h"
#include "engine/dns/detail/within.h"
#include "engine/dns/name_lookup.h"
#include "engine/dns/reachability.h"
#include "engine/dns/resolver_cell.h"
#include "engine/dns/system_lookup.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

using Addresses = std::vector<asio::ip::address>;
// On the system path the system's own error is the failure, not a
// LookupError: the client reports it as the operating system worded it.
using AddressFailure = std::variant<LookupError, std::error_code>;
using AddressResult = std::expected<Addresses, AddressFailure>;

// Made outside the coroutine and passed in a statement of its own: g++ 12
// can destroy the captures of a lambda written inside a coroutine twice.
ResolverCell::Build build_of(std::shared_ptr<ResolverState> state) {
    // The lambda shares ownership of the state, so it stays alive for as long as the cell holds
    // the build function. The members are passed as copies, which leaves state->config whole for
    // later error labels.
    return [state = std::move(state)] {
        return build_resolver(state->config, state->extra_roots, state->binding, state->hooks);
    };
}

// Two layers can fail before any server is asked: an empty `built` means the wait for the resolver
// was given up, while a held error means the build itself failed. That error is copied, not moved,
// so the held result stays intact.
asio::awaitable<AddressResult> ask_built_resolver(std::shared_ptr<ResolverState> state,
                                                  std::string name, std::uint16_t port) {
    auto getting = state->cell->get(build_of(state));
    auto built = co_await std::move(getting);
    if (!built) {
        co_return std::unexpected(
            LookupError{LookupError::Setup{state->config.label, "the look-up was abandoned"}});
    }
    if (!*built) co_return std::unexpected(built->error());
    auto asked = co_await ask_dns_servers(**built, state->config, std::move(name), port);
    if (!asked) co_return std::unexpected(std::move(asked.error()));
    co_return std::move(*asked);
}

// The part of a look-up that runs under the deadline.
asio::awaitable<AddressResult> address_lookup(std::shared_ptr<ResolverState> state,
                                              std::string name, std::optional<Addresses> pinned,
                                              bool system_path, std::uint16_t port) {
    // Pinned addresses answer at once, with no query to either the servers or the system.
    if (pinned) co_return std::move(*pinned);
    if (!system_path)
        co_return co_await ask_built_resolver(std::move(state), std::move(name), port);
    auto found = co_await system_lookup(std::move(name), port);
    if (!found) co_return std::unexpected(found.error());
    co_return std::move(*found);
}

// A LookupError has its own conversion; a bare system error keeps the system's wording and is
// marked system_fault.
ResolveError resolve_error(const AddressFailure& failure) {
    if (const auto* lookup = std::get_if<LookupError>(&failure)) return to_resolve_error(*lookup);
    return ResolveError{
        .text = std::get<std::error_code>(failure).message(),
        .timed_out = false,
        .route = {},
        .system_fault = true};
}

}  // namespace

ClientResolver::ClientResolver(std::map<std::string, std::vector<asio::ip::address>> pinned,
                               std::uint16_t port, std::optional<std::chrono::nanoseconds> deadline,
                               std::shared_ptr<ResolverState> state)
    : pinned_(std::move(pinned)), port_(port), deadline_(deadline), state_(std::move(state)) {}

asio::awaitable<std::expected<std::vector<asio::ip::address>, ResolveError>>
ClientResolver::resolve(std::string host, std::uint16_t) {
    // Lower case matches the keys made in make_client_resolver, so a pin for Example.COM is found
    // for example.com and the other way round.
    std::string name = ascii_lower(host);
    std::optional<Addresses> pinned;
    if (const auto found = pinned_.find(name); found != pinned_.end()) pinned = found->second;
    // Members are copied into the frame before the first suspension; nothing after it reads the
    // ClientResolver itself, only these locals.
    const std::shared_ptr<ResolverState> state = state_;
    const std::uint16_t port = port_;
    const std::optional<std::chrono::nanoseconds> deadline = deadline_;

    // Checked before the pins are used, so with its adapter missing even a pinned host fails.
    if (const auto* missing = std::get_if<AdapterBinding::Missing>(&state->binding.state)) {
        co_return std::unexpected(to_resolve_error(
            LookupError{LookupError::Adapter{AdapterError{AdapterError::Down{missing->name}}}}));
    }
    // Local names go to the system even when DNS servers are configured.
    const bool system_path =
        std::holds_alternative<DnsConfig::System>(state->config.mode) || is_local_name(name);

    // Without a deadline the limit stays empty and the look-up is not timed.
    std::optional<detail::Limit::value_type> limit;
    if (deadline) limit = *deadline;
    auto looked = co_await detail::within(
        limit, address_lookup(state, name, std::move(pinned), system_path, port));
    // The outer layer of `looked` tells whether the look-up was cut short, the inner one how it
    // ended. Being abandoned is kept apart from running out of time, so timed_out stays false
    // here.
    if (!looked && looked.error() == detail::Cut::Abandoned) {
        co_return std::unexpected(
            ResolveError{.text = "the look-up was abandoned",
                         .timed_out = false,
                         .route = {},
                         .system_fault = false});
    }
    // Any other cut is taken as the deadline passing, which is why `*deadline` is read without a
    // check: a limit was set only if it holds a value. The label names the path actually taken,
    // system or servers.
    if (!looked) {
        const std::string dns = system_path ? std::string(system_dns_label) : state->config.label;
        co_return std::unexpected(to_resolve_error(
            LookupError{LookupError::Unreachable{dns, name, no_answer_text(*deadline)}}, true));
    }
    if (!*looked) co_return std::unexpected(resolve_error(looked->error()));

    // Pinned, system and server answers all pass this filter, so a pin does not get round the
    // adapter's limits. This and the ordering below run outside the deadline.
    auto reachable = filter_for_adapter(std::move(**looked), state->binding);
    if (!reachable) co_return std::unexpected(to_resolve_error(reachable.error()));
    co_return co_await order_by_reachability(std::move(name), std::move(*reachable), port,
                                             state->binding, state->hooks.connect_attempt);
}

ClientResolver make_client_resolver(const std::vector<PinnedHost>& pinned, std::uint16_t port,
                                    DnsConfig config, std::vector<DerCertificate> extra_roots,
                                    AdapterBinding binding,
                                    std::optional<std::chrono::nanoseconds> connect_timeout,
                                    DnsHooks hooks) {
    std::map<std::string, std::vector<asio::ip::address>> pinned_map;
    // When two pins differ only in case, the later one replaces the earlier; their addresses are
    // not merged.
    for (const auto& [host, addresses] : pinned)
        pinned_map.insert_or_assign(ascii_lower(host), addresses);

    std::optional<std::chrono::nanoseconds> deadline;
    if (connect_timeout) {
        // A connect timeout of 10 s leaves the look-up 9 s, so it gives up before the whole
        // connect time is spent. No timeout means no deadline.
        const double seconds = std::chrono::duration<double>(*connect_timeout).count() * 0.9;
        deadline = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds));
    }
    // Copies of the ClientResolver share this state through the pointer, and with it the one cell,
    // so the resolver built for one serves the others.
    auto state = std::make_shared<ResolverState>(ResolverState{
        .config = std::move(config),
        .extra_roots = std::move(extra_roots),
        .binding = std::move(binding),
        .hooks = std::move(hooks),
        .cell = std::make_shared<ResolverCell>(),
    });
    return ClientResolver(std::move(pinned_map), port, deadline, std::move(state));
}

// No pins, no extra roots, port 443 and no connect timeout, hence no deadline on the look-up.
std::shared_ptr<ClientResolver> client_resolver_for_clients(DnsConfig config,
                                                            AdapterBinding binding,
                                                            DnsHooks hooks) {
    return std::make_shared<ClientResolver>(make_client_resolver(
        {}, 443, std::move(config), {}, std::move(binding), std::nullopt, std::move(hooks)));
}

std::string no_answer_text(std::chrono::nanoseconds deadline) {
    std::array<char, 48> text{};
    // One decimal: 9 s reads "no answer in 9.0 s", and anything well under 50 ms shows as 0.0.
    // snprintf bounds the write and ends the text with a null, so the buffer converts to a string
    // directly.
    std::snprintf(text.data(), text.size(), "no answer in %.1f s",
                  std::chrono::duration<double>(deadline).count());
    return text.data();
}

}  // namespace harvel::engine
