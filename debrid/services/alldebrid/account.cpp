// AllDebrid's account check: "v4/user" with its key.

#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/alldebrid/module.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

asio::awaitable<Outcome<AccountInfo>> AllDebridModule::account_info(
    std::shared_ptr<ServiceClient> client) const {
    auto asking =
        signed_get(client, service_url(client->context()->endpoints().alldebrid, "v4/user"),
                   &alldebrid::alldebrid_answer_check<alldebrid::UserData>);
    Outcome<alldebrid::UserData> data = co_await std::move(asking);
    if (!data) co_return std::unexpected(std::move(data.error()));
    const alldebrid::User& user = data->user;
    const std::int64_t left = user.premiumUntil - platform::clock::unix_now_secs();
    co_return AccountInfo{.user = user.username,
                          .premium_left = user.isPremium ? left_if_ahead(left) : std::nullopt,
                          .premium = user.isPremium};
}

}  // namespace harvel::debrid
