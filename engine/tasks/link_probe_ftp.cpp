// The name looked up (pins and the connect time-out kept), the addresses the
// adapter allows tried in turn until one logs in, then the size asked.

#include "engine/tasks/detail/link_probe_ftp.h"

#include <asio/ip/address.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/cancellable_waits.h"
#include "engine/dns/detail/within.h"
#include "engine/dns/lookup_error.h"
#include "engine/dns/name_lookup.h"
#include "engine/ftp/ftp_client.h"
#include "engine/ftp/ftp_target.h"
#include "engine/naming/file_name.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine::detail {

namespace {

using Addresses = std::vector<asio::ip::address>;
using Looked = std::expected<Addresses, LookupError>;

DownloadError cancelled() { return DownloadError::Cancelled{}; }
DownloadError timed_out() { return DownloadError::Connection{ConnectionFailure::TimedOut, {}}; }

// The pinned addresses of `host` (compared without regard to ASCII case)
// that parse; nothing when the host is not pinned.
std::optional<Addresses> pinned_addresses(const DownloadOptions& options, const std::string& host) {
    const std::string wanted = ascii_lower(host);
    for (const auto& [name, texts] : options.pinned_hosts) {
        if (ascii_lower(name) != wanted) continue;
        Addresses addresses;
        for (const std::string& text : texts) {
            if (auto ip = parse_ip(text)) addresses.push_back(*ip);
        }
        return addresses;
    }
    return std::nullopt;
}

asio::awaitable<std::expected<Addresses, DownloadError>> look_up(const FtpTarget& target,
                                                                 const DownloadOptions& options,
                                                                 const CancellationToken& cancel) {
    if (auto ip = parse_ip(target.ascii_host)) co_return Addresses{*ip};
    if (auto pinned = pinned_addresses(options, target.ascii_host)) co_return std::move(*pinned);

    auto resolving = resolve_host(target.ascii_host, target.port, target.dns, target.extra_roots,
                                  target.adapter);
    auto bounded = within<Looked>(target.connect_timeout, std::move(resolving));
    auto raced = or_cancel(std::move(bounded), cancel);
    auto looked = co_await std::move(raced);
    if (!looked || cancel.is_cancelled()) co_return std::unexpected(cancelled());
    if (!*looked) {
        if (looked->error() == Cut::TimedOut) co_return std::unexpected(timed_out());
        co_return std::unexpected(cancelled());
    }
    Looked& answer = **looked;
    if (!answer) {
        co_return std::unexpected(DownloadError::tls_error_from_text(
            ConnectionFailure::CannotConnect, lookup_error_text(answer.error())));
    }
    co_return std::move(*answer);
}

// The addresses the adapter binding lets us reach, in their order.
std::expected<Addresses, DownloadError> reachable(Addresses addresses,
                                                  const AdapterBinding& binding) {
    if (!addresses.empty()) {
        auto first = adapter_binding_for_ip(binding, addresses.front());
        std::erase_if(addresses, [&](const asio::ip::address& address) {
            return !adapter_binding_for_ip(binding, address);
        });
        if (addresses.empty() && !first)
            return std::unexpected(DownloadError(DownloadError::Route{first.error()}));
    }
    if (const auto* missing = std::get_if<AdapterBinding::Missing>(&binding.state)) {
        return std::unexpected(
            DownloadError(DownloadError::Route{RouteError{RouteError::Down{missing->name}}}));
    }
    return addresses;
}

// A failure to reach one address: the next one may do better.
bool try_next(const DownloadError& error) {
    return error.is<DownloadError::Connection>() || error.is<DownloadError::Network>();
}

asio::awaitable<std::expected<std::unique_ptr<FtpConnection>, DownloadError>> log_in(
    const std::shared_ptr<FtpTarget>& target, const Addresses& addresses,
    const CancellationToken& cancel) {
    DownloadError last =
        DownloadError::Connection{ConnectionFailure::CannotConnect, "the server's name has no address"};
    for (const asio::ip::address& address : addresses) {
        auto connecting = ftp_connect(target, address, cancel);
        auto connected = co_await std::move(connecting);
        if (connected) co_return std::move(*connected);
        if (!try_next(connected.error())) co_return std::unexpected(std::move(connected.error()));
        last = std::move(connected.error());
    }
    co_return std::unexpected(std::move(last));
}

}  // namespace

asio::awaitable<std::expected<LinkAnswer, DownloadError>> probe_ftp(Url address, HeaderMap headers,
                                                                    const DownloadOptions& options,
                                                                    CancellationToken cancel) {
    auto made = ftp_target_from_url(address, headers, options);
    if (!made) co_return std::unexpected(std::move(made.error()));
    std::shared_ptr<FtpTarget> target = std::move(*made);

    auto looking = look_up(*target, options, cancel);
    auto looked = co_await std::move(looking);
    if (!looked) co_return std::unexpected(std::move(looked.error()));
    auto addresses = reachable(std::move(*looked), target->adapter);
    if (!addresses) co_return std::unexpected(std::move(addresses.error()));

    auto connecting = log_in(target, *addresses, cancel);
    auto connection = co_await std::move(connecting);
    if (!connection) co_return std::unexpected(std::move(connection.error()));
    auto probing = ftp_probe_size(target, **connection, cancel);
    auto size = co_await std::move(probing);
    if (!size) co_return std::unexpected(std::move(size.error()));
    // Closed with the target when the probe ends.
    target->pool.put_back(std::move(*connection));

    LinkAnswer answer{.size = *size,
                      .url = address,
                      .file_name = choose_file_name(address.text(), {}),
                      .server = std::nullopt,
                      .is_web_page = false,
                      .continuation = std::nullopt};
    co_return std::move(answer);
}

}  // namespace harvel::engine::detail
