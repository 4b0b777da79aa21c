#pragma once
// The command line's premium-link accounts: every link looked up reads the
// saved settings again, asks each enabled account's service for its host
// list and gives the unlocker of the first account that takes the link.
// Nothing is kept between look-ups.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <string>

#include "cli/debrid_hook.h"
#include "debrid/account_unlocker.h"
#include "debrid/host_lists.h"
#include "engine/download.h"
#include "engine/url.h"
#include "model/settings/settings.h"

namespace harvel::app::accounts {

using CliUnlock = std::expected<std::shared_ptr<debrid::AccountUnlocker>, std::string>;

// "TorBox didn't say which file hosts it takes (it isn't responding)".
std::string host_list_failure_sentence(const debrid::HostListFailure& failure);

// The look-up over settings already read (none: no copy read).
asio::awaitable<CliUnlock> unlocker_from_settings(std::optional<model::Settings> settings,
                                                  engine::DownloadOptions network, engine::Url link);

// Over the list file of this process's data folder.
asio::awaitable<CliUnlock> cli_unlocker_for_link(engine::DownloadOptions network, engine::Url link);

class CliAccounts final : public cli::DebridHook {
public:
    // The keychain is only read: no writer thread starts.
    CliAccounts();
    asio::awaitable<Answer> unlocker_for(engine::Url link, engine::DownloadOptions network) const override;
};

}  // namespace harvel::app::accounts
