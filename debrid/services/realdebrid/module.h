#pragma once
// Real-Debrid behind the service interface: its REST requests with a
// bearer token (an OAuth token renewed once when refused), its device
// code sign-in, and its torrents.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/service_module.h"
#include "debrid/services/realdebrid/records.h"

namespace harvel::debrid {

class RealDebridModule final : public ServiceModule {
public:
    RealDebridModule() : ServiceModule(ServiceKind::RealDebrid) {}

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

// Real-Debrid's "user" with a bearer token; a refused answer also pauses
// the context's Real-Debrid requests when it says to slow down.
asio::awaitable<Outcome<realdebrid::User>> realdebrid_user(std::shared_ptr<ServiceContext> context,
                                                           std::string token);

}  // namespace harvel::debrid
