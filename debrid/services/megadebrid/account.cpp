// Mega-Debrid's account check: a login's details come with its session
// token; a key is tried on "getUserHistory" and tells nothing more.

#include <utility>
#include <variant>

#include "debrid/module_steps.h"
#include "debrid/services/megadebrid/module.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

namespace {

// Checks an account along one of two paths, chosen by the type of the stored credential. Both sign
// in first to obtain a token. The login path then reads the details held by the client and derives
// the premium state from their end time. The key path spends the token on a history request and,
// if that succeeds, returns a default AccountInfo.
asio::awaitable<Outcome<AccountInfo>> megadebrid_login_info(std::shared_ptr<ServiceClient> client,
                                                            std::string login_user) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    // Read after the sign-in has succeeded. The details come from the client rather than from the
    // token result, and having none counts as a failed sign-in.
    const auto details = client->account_details();
    if (!details) co_return fail(ErrorKind::SignIn);
    // A missing or unreadable end is 0, which makes the difference negative. An end 500 s from now
    // gives 500. `premium` is taken from the presence of `left`, so the two cannot disagree.
    const auto left = left_if_ahead(details->vip_end - platform::clock::unix_now_secs());
    co_return AccountInfo{.user = details->email.empty() ? std::move(login_user) : details->email,
                          .premium_left = left,
                          .premium = left.has_value()};
}

asio::awaitable<Outcome<AccountInfo>> megadebrid_key_info(std::shared_ptr<ServiceClient> client) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto asking = megadebrid_user_history(client->context(), *token);
    Outcome<void> history = co_await std::move(asking);
    if (!history) co_return std::unexpected(std::move(history.error()));
    co_return AccountInfo{};
}

}  // namespace

asio::awaitable<Outcome<void>> megadebrid_user_history(std::shared_ptr<ServiceContext> context,
                                                       std::string token) {
    engine::Request request = megadebrid::megadebrid_request(
        context->endpoints(), "getUserHistory", {{"token", std::move(token)}, {"limit", "1"}});
    // With JsonValue as the record, the status word must still be "ok" and the body readable, but
    // the content is dropped.
    auto calling = checked_call(std::move(request), context, ServiceKind::MegaDebrid,
                                &megadebrid::megadebrid_answer_check<JsonValue>);
    Outcome<JsonValue> checked = co_await std::move(calling);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    co_return Outcome<void>{};
}

asio::awaitable<Outcome<AccountInfo>> MegaDebridModule::account_info(
    std::shared_ptr<ServiceClient> client) const {
    // get_if gives null for any other credential type, so whatever is not a login takes the key
    // path.
    if (const auto* login = std::get_if<model::LoginCredential>(&client->account().credential)) {
        auto checking = megadebrid_login_info(client, login->user);
        co_return co_await std::move(checking);
    }
    auto checking = megadebrid_key_info(std::move(client));
    co_return co_await std::move(checking);
}

}  // namespace harvel::debrid
