#pragma once
// The program's premium-link clients kept in step with the settings: the
// registry made from the enabled accounts whose secret reads as a
// credential, rebuilt on the runtime when the accounts' fingerprint or the
// network changes, and each account's host list fetched after it.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "debrid/registry.h"
#include "engine/download.h"
#include "model/settings/debrid_account.h"

namespace harvel::app::accounts {

// The registry's accounts in the settings' order; an account that is off
// or whose secret reads as no credential is left out.
std::vector<debrid::ServiceAccount> registry_accounts(const std::vector<model::DebridAccount>& accounts);

// Fetches every account's host list; the first failure is one warning.
asio::awaitable<void> host_lists_task(debrid::AccountRegistry registry);

struct PremiumLinks {
    debrid::AccountRegistry registry;
    // The fingerprint of the newest rebuild asked for: an older one that
    // ends later installs nothing.
    std::shared_ptr<std::atomic<std::uint64_t>> latest = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// Spawns the rebuild for this fingerprint: a new context for the network,
// the accounts given to the registry, then their host lists. A context
// that cannot be made leaves the registry as it was.
void rebuild_premium_links(const PremiumLinks& links, const asio::any_io_executor& runtime,
                           std::uint64_t fingerprint, const std::vector<model::DebridAccount>& accounts,
                           engine::DownloadOptions network);

}  // namespace harvel::app::accounts
