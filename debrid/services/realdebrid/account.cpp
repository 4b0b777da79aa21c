// Real-Debrid's account check: "user" with the token, and one second
// chance with a fresh access token after a refusal, for an OAuth account.

#include <utility>
#include <variant>

#include "debrid/module_steps.h"
#include "debrid/services/realdebrid/module.h"

namespace harvel::debrid {

asio::awaitable<Outcome<realdebrid::User>> realdebrid_user(std::shared_ptr<ServiceContext> context,
                                                           std::string token) {
    engine::Request request =
        service_get(service_url(context->endpoints().realdebrid_rest, "user"));
    bearer_auth(request, token);
    auto asking = checked_call(std::move(request), std::move(context), ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::User>);
    co_return co_await std::move(asking);
}

asio::awaitable<Outcome<AccountInfo>> RealDebridModule::account_info(
    std::shared_ptr<ServiceClient> client) const {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto asking = realdebrid_user(client->context(), *token);
    Outcome<realdebrid::User> user = co_await std::move(asking);
    if (!user && refused_token(user.error()) &&
        !std::holds_alternative<model::TokenCredential>(client->account().credential)) {
        auto renewing = service_sign_in(client, *token);
        Outcome<std::string> renewed = co_await std::move(renewing);
        if (!renewed) co_return std::unexpected(std::move(renewed.error()));
        auto again = realdebrid_user(client->context(), *renewed);
        user = co_await std::move(again);
    }
    if (!user) co_return std::unexpected(std::move(user.error()));
    co_return AccountInfo{.user = user->username,
                          .premium_left = left_if_ahead(user->premium),
                          .premium = user->type == "premium" && user->premium > 0};
}

}  // namespace harvel::debrid
