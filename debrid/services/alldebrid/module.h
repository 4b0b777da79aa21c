#pragma once
// AllDebrid behind the service interface: its API key as a bearer, its
// PIN sign-in, a delayed link waited for, and its magnets.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/service_module.h"
#include "debrid/services/alldebrid/records.h"

namespace harvel::debrid {

class AllDebridModule final : public ServiceModule {
public:
    AllDebridModule() : ServiceModule(ServiceKind::AllDebrid) {}

    asio::awaitable<Outcome<AccountInfo>> account_info(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<Outcome<HostList>> host_list(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<UnlockOutcome> unlock(UnlockCall call) const override;
    asio::awaitable<Outcome<DeviceSignIn>> start_device_sign_in(
        std::shared_ptr<ServiceContext> context) const override;
    asio::awaitable<DevicePollOutcome> poll_device_sign_in(std::shared_ptr<ServiceContext> context,
                                                           DevicePoll poll) const override;
    asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                         std::string link,
                                                         CancellationToken stop) const override;
    asio::awaitable<Outcome<TransferStep>> poll_torrent(std::shared_ptr<ServiceClient> client,
                                                        std::string id,
                                                        CancellationToken stop) const override;
    asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client,
                                                  std::string id,
                                                  CancellationToken stop) const override;
    bool unlocks_torrent_files() const override { return true; }
};

}  // namespace harvel::debrid
