#pragma once
// The accounts' clients and the file hosts each account takes. Copies of
// a registry share both lists. Each list has its own readers-writer lock,
// held for the look-up or the update only; an operation that needs both
// takes the client list's first.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "debrid/client.h"
#include "engine/url.h"

namespace harvel::debrid {

struct AccountMatch {
    std::uint64_t id = 0;
    ServiceKind kind = ServiceKind::RealDebrid;
    bool operator==(const AccountMatch&) const = default;
};

class AccountRegistry {
  public:
    AccountRegistry();

    // The new client list in the accounts' order: a client with the same
    // id, an equal credential and the very same context is kept with its
    // token; every other account gets a new client. Host lists of accounts
    // that left are dropped.
    void set_accounts(const std::vector<ServiceAccount>& accounts, const std::shared_ptr<ServiceContext>& context);
    // The host-list task's result for one account.
    void set_hosts(std::uint64_t id, std::vector<std::string> hosts);

    // The first account whose host list takes the http(s) link's host.
    std::optional<AccountMatch> account_for_link(const engine::Url& link) const;
    // The first account whose service takes torrents.
    std::optional<AccountMatch> first_torrent_account() const;
    std::shared_ptr<ServiceClient> client_by_account(std::uint64_t id) const;
    // A copy of the client list, for a run that must not hold its lock.
    std::vector<std::shared_ptr<ServiceClient>> clients() const;

  private:
    struct Clients {
        mutable std::shared_mutex mutex;
        std::vector<std::shared_ptr<ServiceClient>> list;
    };
    struct Hosts {
        mutable std::shared_mutex mutex;
        std::map<std::uint64_t, std::vector<std::string>> lists;
    };
    std::shared_ptr<Clients> clients_;
    std::shared_ptr<Hosts> hosts_;
};

// A host or a host-list entry as the matching compares them: trailing dots
// cut, ASCII lower case, one leading "www." cut.
std::string normalized_host(std::string_view host);
// True when the entry (trimmed, normalized, not empty) is the host or a
// domain of it.
bool host_entry_takes(std::string_view entry, std::string_view normalized);

}  // namespace harvel::debrid
