/*
 * Rebuilds the shared registry in a detached coroutine on the runtime, then fetches the host lists
 * for it. The caller's side stores the fingerprint and filters the accounts before the coroutine
 * is spawned. The coroutine compares that fingerprint again once its context is ready, so the
 * newest request is the one that takes effect.
 */
#include "app/accounts/premium_links.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <utility>

#include "app/accounts/run_job.h"
#include "debrid/host_lists.h"
#include "logging/logger.h"
#include "model/settings/credential.h"

namespace harvel::app::accounts {
namespace {

// The parameters are taken by value because the coroutine is detached and may outlive the caller's
// objects.
asio::awaitable<void> rebuild_task(PremiumLinks links, std::uint64_t fingerprint,
                                   std::vector<debrid::ServiceAccount> accounts, engine::DownloadOptions network) {
    // A copy of the program's setup keeps its endpoints and clock; only the network is replaced,
    // by the options this rebuild was asked to use.
    JobSetup setup = *JobSetup::program();
    setup.network = [network = std::move(network)] { return network; };
    auto creating = new_service_context(setup);
    auto context = co_await std::move(creating);
    // Another rebuild may have been asked for during the wait. If 7 was stored and then 8, the
    // task for 7 finds 8 here and leaves the registry to the other task.
    if (!context || links.latest->load() != fingerprint) co_return;
    links.registry.set_accounts(accounts, *context);
    // The empty list is still given to the registry first, so removing the last account takes
    // effect; there are just no host lists to fetch.
    if (accounts.empty()) co_return;
    co_await host_lists_task(links.registry);
}

}  // namespace

std::vector<debrid::ServiceAccount> registry_accounts(const std::vector<model::DebridAccount>& accounts) {
    std::vector<debrid::ServiceAccount> made;
    for (const auto& account : accounts) {
        if (!account.enabled) continue;
        auto credential = model::credential_from_account(account);
        if (!credential) continue;
        made.push_back({std::move(credential->credential), account.id, account.service});
    }
    return made;
}

asio::awaitable<void> host_lists_task(debrid::AccountRegistry registry) {
    auto fetching = debrid::debrid_host_lists(std::move(registry));
    const auto failure = co_await std::move(fetching);
    if (failure) logging::logger("harvel::app")->warn("debrid host lists: {}", failure->debug_text());
}

void rebuild_premium_links(const PremiumLinks& links, const asio::any_io_executor& runtime,
                           std::uint64_t fingerprint, const std::vector<model::DebridAccount>& accounts,
                           engine::DownloadOptions network) {
    // Stored before the spawn: a task that ran first could find the older fingerprint and give up
    // its own rebuild.
    links.latest->store(fingerprint);
    asio::co_spawn(runtime, rebuild_task(links, fingerprint, registry_accounts(accounts), std::move(network)),
                   asio::detached);
}

}  // namespace harvel::app::accounts
