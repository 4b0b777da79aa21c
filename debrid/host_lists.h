#pragma once
// The file hosts each account takes, as its service lists them: one
// request per account, the accounts asked one after the other, each list
// stored in the registry as it comes. A failing account keeps the list it
// had and the others are still asked; the first failure is the run's.

#include <asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "debrid/registry.h"

namespace harvel::debrid {

struct HostListFailure {
    ServiceKind kind = ServiceKind::RealDebrid;
    Failure failure;

    // "(TorBox, ServiceDown)", the kind's stored name and the failure's
    // debug text, for log lines.
    std::string debug_text() const;
};

// One account's list, asked of its service's module.
asio::awaitable<Outcome<std::vector<std::string>>> fetch_host_list(std::shared_ptr<ServiceClient> client);

// Every client the registry holds when the run starts, in order.
asio::awaitable<std::optional<HostListFailure>> debrid_host_lists(AccountRegistry registry);

// "Unsupported", or "Service(" with the error's debug text and ")".
std::string failure_debug_text(const Failure& failure);

// "unsupported" for a host list refused as not supported, else the
// error's display text.
std::string host_list_failure_text(const Failure& failure);

}  // namespace harvel::debrid
