/*
 * Declares the Premiumize side of the service interface, covering account, hosts, links and
 * torrents. The class adds no data members, so the account to work for arrives with each call.
 */
#pragma once
// Premiumize behind the service interface: its API key as a bearer, a
// link's one direct file, and its transfers with their folders walked.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/service_module.h"
#include "debrid/services/premiumize/records.h"

namespace harvel::debrid {

class PremiumizeModule final : public ServiceModule {
public:
    PremiumizeModule() : ServiceModule(ServiceKind::Premiumize) {}

    asio::awaitable<Outcome<AccountInfo>> account_info(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<Outcome<HostList>> host_list(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<UnlockOutcome> unlock(UnlockCall call) const override;
    // The client and the texts are taken by value so that the coroutine's frame owns them while it
    // is suspended. As references they could dangle once the caller's temporaries are gone.
    asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                         std::string link,
                                                         CancellationToken stop) const override;
    // Takes the transfer's id on each call, as remove_torrent does, because the module itself
    // remembers no transfer.
    asio::awaitable<Outcome<TransferStep>> poll_torrent(std::shared_ptr<ServiceClient> client,
                                                        std::string id,
                                                        CancellationToken stop) const override;
    asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client,
                                                  std::string id,
                                                  CancellationToken stop) const override;
};

}  // namespace harvel::debrid
