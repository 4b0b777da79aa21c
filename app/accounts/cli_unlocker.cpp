/*
 * Finds an unlocker for one link on the command line, building its own service context and account
 * registry for that look-up. The answer has three forms: an unlocker, a null pointer when premium
 * links don't apply, or an error sentence for the user. The work runs in a fixed order, since each
 * step needs the one before: context, accounts, host lists, then the match against the link.
 */
#include "app/accounts/cli_unlocker.h"

#include <utility>

#include "app/accounts/premium_links.h"
#include "debrid/context.h"
#include "debrid/test_switch.h"
#include "engine/async/job_clock.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/store/store.h"
#include "platform/keychain/keychain.h"

namespace harvel::app::accounts {

std::string host_list_failure_sentence(const debrid::HostListFailure& failure) {
    return i18n::format_named(i18n::tr("{service} didn't say which file hosts it takes ({reason})"),
                              {{"service", std::string(model::service_display_name(failure.kind))},
                               {"reason", debrid::host_list_failure_text(failure.failure)}});
}

asio::awaitable<CliUnlock> unlocker_from_settings(std::optional<model::Settings> settings,
                                                  engine::DownloadOptions network, engine::Url link) {
    // Null here is a success value, not an error. No settings, the switch off and no usable
    // account all end this way, before a context is made or a host list is asked for.
    if (!settings) co_return nullptr;
    const auto accounts = registry_accounts(settings->debrid_accounts);
    if (!settings->debrid_on || accounts.empty()) co_return nullptr;
    auto creating =
        debrid::ServiceContext::create(std::move(network), debrid::program_endpoints(), engine::steady_job_clock());
    auto context = co_await std::move(creating);
    if (!context) co_return std::unexpected(std::move(context.error()));
    debrid::AccountRegistry registry;
    // The accounts must be in the registry before the host lists are fetched, and the lists
    // fetched before the link is matched.
    registry.set_accounts(accounts, *context);
    auto fetching = debrid::debrid_host_lists(registry);
    const auto failure = co_await std::move(fetching);
    // A match counts for more than a failed list. If the first account's list fails but the second
    // account takes the link, the unlocker is returned and the failure is dropped. The failure
    // becomes the answer only when no account takes the link, since the list that is lacking might
    // have named its host.
    if (auto unlocker = debrid::client_for_link(registry, link)) co_return unlocker;
    if (failure) co_return std::unexpected(host_list_failure_sentence(*failure));
    co_return nullptr;
}

asio::awaitable<CliUnlock> cli_unlocker_for_link(engine::DownloadOptions network, engine::Url link) {
    co_return co_await unlocker_from_settings(model::store::load_settings(), std::move(network), std::move(link));
}

CliAccounts::CliAccounts() { platform::keychain::read_only_store(); }

asio::awaitable<cli::DebridHook::Answer> CliAccounts::unlocker_for(engine::Url link,
                                                                   engine::DownloadOptions network) const {
    auto looking = cli_unlocker_for_link(std::move(network), std::move(link));
    CliUnlock found = co_await std::move(looking);
    if (!found) co_return std::unexpected(std::move(found.error()));
    // The pointer is widened to the resolver type the hook expects; a null one stays null and
    // still counts as success.
    co_return std::shared_ptr<engine::LinkResolver>(*std::move(found));
}

}  // namespace harvel::app::accounts
