#pragma once
// Mega-Debrid behind the service interface: a login's session token or
// a key, its host list and its links; it takes no torrents.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/service_module.h"
#include "debrid/services/megadebrid/records.h"

namespace harvel::debrid {

class MegaDebridModule final : public ServiceModule {
public:
    MegaDebridModule() : ServiceModule(ServiceKind::MegaDebrid) {}

    asio::awaitable<Outcome<AccountInfo>> account_info(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<Outcome<HostList>> host_list(
        std::shared_ptr<ServiceClient> client) const override;
    asio::awaitable<UnlockOutcome> unlock(UnlockCall call) const override;
    bool unlocks_torrent_files() const override { return true; }
};

// Mega-Debrid's "getUserHistory" for one entry: success means the token
// works.
asio::awaitable<Outcome<void>> megadebrid_user_history(std::shared_ptr<ServiceContext> context,
                                                       std::string token);

}  // namespace harvel::debrid
