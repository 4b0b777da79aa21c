// TorBox's account check: "user/me" with its key.

#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/torbox/module.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

asio::awaitable<Outcome<AccountInfo>> TorBoxModule::account_info(
    std::shared_ptr<ServiceClient> client) const {
    auto asking = signed_get(client, torbox::torbox_url(client->context()->endpoints(), "user/me"),
                             &torbox::torbox_answer_check);
    Outcome<JsonValue> data = co_await std::move(asking);
    if (!data) co_return std::unexpected(std::move(data.error()));
    auto user = torbox::torbox_read_data<torbox::User>(*data);
    if (!user) co_return std::unexpected(std::move(user.error()));
    AccountInfo info{.user = user->email, .premium_left = std::nullopt, .premium = false};
    const auto ends = user->premium_expires_at ? torbox::rfc3339_to_unix(*user->premium_expires_at)
                                               : std::nullopt;
    if (ends) {
        info.premium_left = left_if_ahead(*ends - platform::clock::unix_now_secs());
        info.premium = user->plan > 0 && info.premium_left.has_value();
    }
    co_return info;
}

}  // namespace harvel::debrid
