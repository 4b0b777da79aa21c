#pragma once
// The engine's link resolver for a link that an account takes: it asks the
// account's service for the direct link before the download's first
// request. The engine then downloads that link under the service's name
// and size, with the service's connection limit, and none of the
// download's own headers go to it.

#include <memory>
#include <optional>
#include <string>

#include "debrid/client.h"
#include "debrid/registry.h"
#include "debrid/unlock.h"
#include "engine/request/link_resolver.h"

namespace harvel::debrid {

class AccountUnlocker final : public engine::LinkResolver {
  public:
    explicit AccountUnlocker(std::shared_ptr<ServiceClient> client);

    std::string name() const override;
    asio::awaitable<Answer> ask(engine::Url address, ReportSink report, engine::CancellationToken cancel) override;
    std::string describe(const engine::FirstRequestHint& hint) const override;

    // The unlock raced against `stop`: "cancelled" once it fired, and a
    // failure that only says the host is not taken worded as such.
    asio::awaitable<UnlockOutcome> unlock(std::string link, UnlockProgress progress, engine::CancellationToken stop);

  private:
    std::shared_ptr<ServiceClient> client_;
};

// The unlocker of the account that takes the link; none when no account
// takes it or the account has left the list.
std::shared_ptr<AccountUnlocker> client_for_link(const AccountRegistry& registry, const engine::Url& link);

// What the engine makes of an unlock's failure: a Site error naming the
// service, with a wait for the failures worth another try.
engine::SiteError unlock_site_error(ServiceKind kind, DebridError error);

}  // namespace harvel::debrid
