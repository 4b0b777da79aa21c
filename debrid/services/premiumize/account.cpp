// Premiumize's account check: "account/info" with its key.

#include <utility>

#include "debrid/module_steps.h"
#include "debrid/services/premiumize/module.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

// Reads the account with one signed request and reshapes the answer into AccountInfo. A customer
// id that is neither a number nor a text becomes an empty user.
asio::awaitable<Outcome<AccountInfo>> PremiumizeModule::account_info(
    std::shared_ptr<ServiceClient> client) const {
    auto asking =
        signed_get(client, service_url(client->context()->endpoints().premiumize, "account/info"),
                   &premiumize::premiumize_answer_check<premiumize::Account>);
    Outcome<premiumize::Account> account = co_await std::move(asking);
    if (!account) co_return std::unexpected(std::move(account.error()));
    AccountInfo info{.user = premiumize::premiumize_id_text(account->customer_id).value_or(""),
                     .premium_left = std::nullopt,
                     .premium = false};
    // Without an end time the defaults set above stand: no time left, not premium. Otherwise
    // `premium` follows from whether left_if_ahead gave a value.
    if (account->premium_until) {
        info.premium_left =
            left_if_ahead(*account->premium_until - platform::clock::unix_now_secs());
        info.premium = info.premium_left.has_value();
    }
    co_return info;
}

}  // namespace harvel::debrid
