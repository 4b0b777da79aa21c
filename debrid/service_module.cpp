// The answers of a service that lacks a flow, and the one table of the
// five services' modules.

#include "debrid/service_module.h"

#include <array>

#include "debrid/services/alldebrid/module.h"
#include "debrid/services/megadebrid/module.h"
#include "debrid/services/premiumize/module.h"
#include "debrid/services/realdebrid/module.h"
#include "debrid/services/torbox/module.h"

namespace harvel::debrid {

asio::awaitable<Outcome<DeviceSignIn>> ServiceModule::start_device_sign_in(
    std::shared_ptr<ServiceContext>) const {
    co_return fail(signs_in_with_key(kind_));
}

asio::awaitable<DevicePollOutcome> ServiceModule::poll_device_sign_in(
    std::shared_ptr<ServiceContext>, DevicePoll) const {
    co_return fail(signs_in_with_key(kind_));
}

asio::awaitable<Outcome<std::string>> ServiceModule::submit_torrent(std::shared_ptr<ServiceClient>,
                                                                    std::string,
                                                                    CancellationToken) const {
    co_return not_supported();
}

asio::awaitable<Outcome<TransferStep>> ServiceModule::poll_torrent(std::shared_ptr<ServiceClient>,
                                                                   std::string,
                                                                   CancellationToken) const {
    co_return not_supported();
}

asio::awaitable<Outcome<void>> ServiceModule::remove_torrent(std::shared_ptr<ServiceClient>,
                                                             std::string, CancellationToken) const {
    co_return not_supported();
}

const ServiceModule& service_module(ServiceKind kind) {
    static const RealDebridModule realdebrid;
    static const AllDebridModule alldebrid;
    static const PremiumizeModule premiumize;
    static const TorBoxModule torbox;
    static const MegaDebridModule megadebrid;
    // In the order of ServiceKind.
    static const std::array<const ServiceModule*, service_count> modules{
        &realdebrid, &alldebrid, &premiumize, &torbox, &megadebrid};
    return *modules[static_cast<std::size_t>(kind)];
}

}  // namespace harvel::debrid
