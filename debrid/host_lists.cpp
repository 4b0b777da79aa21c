// Asking each service which file hosts it takes. The lock on the client
// list is held only while it is copied and the lock on the host lists only
// while one list is stored, never across a request.

#include "debrid/host_lists.h"

#include <tuple>
#include <variant>

#include "debrid/alldebrid.h"
#include "debrid/megadebrid.h"
#include "debrid/premiumize.h"
#include "debrid/realdebrid.h"
#include "debrid/service_call.h"
#include "debrid/sign_in.h"
#include "debrid/torbox.h"
#include "i18n/tr.h"
#include "json/choice_sink.h"

namespace harvel::debrid {

namespace alldebrid {
struct Domains {
    std::vector<std::string> hosts;
};
}  // namespace alldebrid

}  // namespace harvel::debrid

namespace harvel::json {
template <>
struct RecordFields<debrid::alldebrid::Domains> {
    static constexpr std::string_view name = "Domains";
    static constexpr std::tuple fields{field<&debrid::alldebrid::Domains::hosts>("hosts")};
};
}  // namespace harvel::json

namespace harvel::debrid {

namespace {

using Hosts = std::vector<std::string>;

asio::awaitable<Outcome<Hosts>> send_and_read(engine::Request request, const std::shared_ptr<ServiceClient>& client,
                                             FrameReader<Hosts> read) {
    auto calling = checked_call(std::move(request), client->context(), client->account().kind, read, {},
                                host_list_time_limit);
    co_return co_await std::move(calling);
}

// TorBox's frame, then its data as hosters.
Outcome<Hosts> read_torbox_hosts(std::uint16_t status, std::string_view body, RetryWait wait) {
    Outcome<JsonValue> data = torbox::torbox_answer_check(status, body, wait);
    if (!data) return std::unexpected(std::move(data.error()));
    return read_torbox_hosters(*data);
}

asio::awaitable<Outcome<Hosts>> realdebrid_hosts(std::shared_ptr<ServiceClient> client) {
    engine::Request request = service_get(service_url(client->context()->endpoints().realdebrid_rest, "hosts/domains"));
    co_return co_await send_and_read(std::move(request), client, &realdebrid::realdebrid_answer<Hosts>);
}

asio::awaitable<Outcome<Hosts>> premiumize_hosts(std::shared_ptr<ServiceClient> client) {
    auto signing_in = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::unexpected(std::move(token.error()));
    engine::Request request = service_get(service_url(client->context()->endpoints().premiumize, "services/list"));
    bearer_auth(request, *token);
    co_return co_await send_and_read(std::move(request), client, &read_premiumize_services);
}

asio::awaitable<Outcome<Hosts>> torbox_hosts(std::shared_ptr<ServiceClient> client) {
    engine::Request request = service_get(torbox::torbox_url(client->context()->endpoints(), "webdl/hosters"));
    co_return co_await send_and_read(std::move(request), client, &read_torbox_hosts);
}

}  // namespace

std::string failure_debug_text(const Failure& failure) {
    if (std::holds_alternative<NotSupported>(failure)) return "Unsupported";
    return "Service(" + std::get<DebridError>(failure).debug_text() + ")";
}

std::string HostListFailure::debug_text() const {
    return "(" + std::string(json::ChoiceNames<ServiceKind>::names[static_cast<std::size_t>(kind)]) + ", " +
           failure_debug_text(failure) + ")";
}

std::string host_list_failure_text(const Failure& failure) {
    if (std::holds_alternative<NotSupported>(failure)) return i18n::tr("unsupported");
    return std::get<DebridError>(failure).display_text();
}

Outcome<Hosts> read_alldebrid_domains(std::uint16_t status, std::string_view body, RetryWait wait) {
    auto domains = alldebrid::alldebrid_answer_check<alldebrid::Domains>(status, body, wait);
    if (!domains) return std::unexpected(std::move(domains.error()));
    return std::move(domains->hosts);
}

Outcome<Hosts> read_premiumize_services(std::uint16_t status, std::string_view body, RetryWait wait) {
    auto services = premiumize::premiumize_answer_check<premiumize::Services>(status, body, wait);
    if (!services) return std::unexpected(std::move(services.error()));
    return premiumize::premiumize_host_list(*services);
}

Outcome<Hosts> read_torbox_hosters(const JsonValue& data) {
    auto hosters = torbox::torbox_read_data<std::vector<torbox::Hoster>>(data);
    if (!hosters) return std::unexpected(std::move(hosters.error()));
    Hosts hosts;
    for (auto& hoster : *hosters)
        for (auto& domain : hoster.domains) hosts.push_back(std::move(domain));
    return hosts;
}

Outcome<Hosts> read_megadebrid_hosters(std::uint16_t status, std::string_view body, RetryWait wait) {
    auto hosters = megadebrid::megadebrid_answer_check<megadebrid::Hosters>(status, body, wait);
    if (!hosters) return std::unexpected(std::move(hosters.error()));
    Hosts hosts;
    for (auto& hoster : hosters->hosters)
        for (auto& domain : hoster.domains) hosts.push_back(std::move(domain));
    return hosts;
}

asio::awaitable<Outcome<Hosts>> fetch_host_list(std::shared_ptr<ServiceClient> client) {
    const Endpoints& endpoints = client->context()->endpoints();
    switch (client->account().kind) {
        case ServiceKind::RealDebrid: co_return co_await realdebrid_hosts(std::move(client));
        case ServiceKind::AllDebrid:
            co_return co_await send_and_read(service_get(service_url(endpoints.alldebrid, "v4/hosts/domains")), client,
                                             &read_alldebrid_domains);
        case ServiceKind::Premiumize: co_return co_await premiumize_hosts(std::move(client));
        case ServiceKind::TorBox: co_return co_await torbox_hosts(std::move(client));
        case ServiceKind::MegaDebrid:
            co_return co_await send_and_read(megadebrid::megadebrid_request(endpoints, "getHostersList", {}), client,
                                             &read_megadebrid_hosters);
    }
    co_return Hosts{};
}

asio::awaitable<std::optional<HostListFailure>> debrid_host_lists(AccountRegistry registry) {
    std::optional<HostListFailure> first;
    for (const auto& client : registry.clients()) {
        auto fetching = fetch_host_list(client);
        Outcome<Hosts> hosts = co_await std::move(fetching);
        if (hosts) {
            registry.set_hosts(client->account().id, *std::move(hosts));
        } else if (!first) {
            first = HostListFailure{client->account().kind, std::move(hosts.error())};
        }
    }
    co_return first;
}

}  // namespace harvel::debrid
