// Asking each service which file hosts it takes. The lock on the client
// list is held only while it is copied and the lock on the host lists only
// while one list is stored, never across a request.

#include "debrid/host_lists.h"

#include <variant>

#include "debrid/service_module.h"
#include "i18n/tr.h"
#include "json/choice_sink.h"

namespace harvel::debrid {

std::string failure_debug_text(const Failure& failure) {
    if (std::holds_alternative<NotSupported>(failure)) return "Unsupported";
    return "Service(" + std::get<DebridError>(failure).debug_text() + ")";
}

std::string HostListFailure::debug_text() const {
    return "(" +
           std::string(json::ChoiceNames<ServiceKind>::names[static_cast<std::size_t>(kind)]) +
           ", " + failure_debug_text(failure) + ")";
}

std::string host_list_failure_text(const Failure& failure) {
    if (std::holds_alternative<NotSupported>(failure)) return i18n::tr("unsupported");
    return std::get<DebridError>(failure).display_text();
}

asio::awaitable<Outcome<HostList>> fetch_host_list(std::shared_ptr<ServiceClient> client) {
    const ServiceModule& module = service_module(client->account().kind);
    auto fetching = module.host_list(std::move(client));
    co_return co_await std::move(fetching);
}

asio::awaitable<std::optional<HostListFailure>> debrid_host_lists(AccountRegistry registry) {
    std::optional<HostListFailure> first;
    for (const auto& client : registry.clients()) {
        auto fetching = fetch_host_list(client);
        Outcome<HostList> hosts = co_await std::move(fetching);
        if (hosts) {
            registry.set_hosts(client->account().id, *std::move(hosts));
        } else if (!first) {
            first = HostListFailure{client->account().kind, std::move(hosts.error())};
        }
    }
    co_return first;
}

}  // namespace harvel::debrid
