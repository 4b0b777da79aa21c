// One branch per service. Every branch that needs a token gets it from the
// check's private client; only Real-Debrid's OAuth account gets one second
// chance, with a fresh access token, after its first "user" is refused.

#include "debrid/account_info.h"


#include <utility>
#include <variant>

#include "debrid/alldebrid.h"
#include "debrid/client.h"
#include "debrid/megadebrid.h"
#include "debrid/premiumize.h"
#include "debrid/service_call.h"
#include "debrid/sign_in.h"
#include "debrid/torbox.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

namespace {

using platform::clock::unix_now_secs;

std::optional<std::chrono::seconds> left_if_ahead(std::int64_t left) {
    if (left <= 0) return std::nullopt;
    return std::chrono::seconds(left);
}

// A client of the check's own: the job's HTTP client and bases, but an
// empty pacing table, so its pauses touch no other client.
std::shared_ptr<ServiceClient> private_client(ServiceKind kind, model::Credential credential,
                                              const ServiceContext& job) {
    auto context = std::make_shared<ServiceContext>(job.endpoints(), job.client(), job.clock(),
                                                    job.executor());
    return std::make_shared<ServiceClient>(ServiceAccount{std::move(credential), 0, kind},
                                           std::move(context));
}

bool refused_sign_in(const Failure& failure) {
    const auto* error = std::get_if<DebridError>(&failure);
    return error && error->kind == ErrorKind::SignIn;
}

engine::Request bearer_get(const Url& base, std::string_view path, std::string_view token) {
    engine::Request request = service_get(service_url(base, path));
    bearer_auth(request, token);
    return request;
}

// The client's token, then one GET with it, paced as the client's service.
template <class T>
asio::awaitable<Outcome<T>> signed_get(std::shared_ptr<ServiceClient> client, Url url, FrameReader<T> read) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    engine::Request request = service_get(std::move(url));
    bearer_auth(request, *token);
    auto calling = checked_call(std::move(request), client->context(), client->account().kind, read);
    co_return co_await std::move(calling);
}

asio::awaitable<Outcome<AccountInfo>> realdebrid_info(std::shared_ptr<ServiceClient> client) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    auto asking = realdebrid_user(client->context(), *token);
    Outcome<realdebrid::User> user = co_await std::move(asking);
    if (!user && refused_sign_in(user.error()) &&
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

asio::awaitable<Outcome<AccountInfo>> alldebrid_info(std::shared_ptr<ServiceClient> client) {
    auto asking = signed_get(client, service_url(client->context()->endpoints().alldebrid, "v4/user"),
                             &alldebrid::alldebrid_answer_check<alldebrid::UserData>);
    Outcome<alldebrid::UserData> data = co_await std::move(asking);
    if (!data) co_return std::unexpected(std::move(data.error()));
    const alldebrid::User& user = data->user;
    const std::int64_t left = user.premiumUntil - unix_now_secs();
    co_return AccountInfo{.user = user.username,
                          .premium_left = user.isPremium ? left_if_ahead(left) : std::nullopt,
                          .premium = user.isPremium};
}

asio::awaitable<Outcome<AccountInfo>> premiumize_info(std::shared_ptr<ServiceClient> client) {
    auto asking = signed_get(client, service_url(client->context()->endpoints().premiumize, "account/info"),
                             &premiumize::premiumize_answer_check<premiumize::Account>);
    Outcome<premiumize::Account> account = co_await std::move(asking);
    if (!account) co_return std::unexpected(std::move(account.error()));
    AccountInfo info{.user = premiumize::premiumize_id_text(account->customer_id).value_or(""),
                     .premium_left = std::nullopt,
                     .premium = false};
    if (account->premium_until) {
        info.premium_left = left_if_ahead(*account->premium_until - unix_now_secs());
        info.premium = info.premium_left.has_value();
    }
    co_return info;
}

asio::awaitable<Outcome<AccountInfo>> torbox_info(std::shared_ptr<ServiceClient> client) {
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
        info.premium_left = left_if_ahead(*ends - unix_now_secs());
        info.premium = user->plan > 0 && info.premium_left.has_value();
    }
    co_return info;
}

asio::awaitable<Outcome<AccountInfo>> megadebrid_login_info(std::shared_ptr<ServiceClient> client,
                                                            std::string login_user) {
    auto signing = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing);
    if (!token) co_return std::unexpected(std::move(token.error()));
    const auto details = client->account_details();
    if (!details) co_return fail(ErrorKind::SignIn);
    const auto left = left_if_ahead(details->vip_end - unix_now_secs());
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

asio::awaitable<Outcome<realdebrid::User>> realdebrid_user(std::shared_ptr<ServiceContext> context,
                                                           std::string token) {
    engine::Request request = bearer_get(context->endpoints().realdebrid_rest, "user", token);
    auto asking = checked_call(std::move(request), std::move(context), ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::User>);
    co_return co_await std::move(asking);
}

asio::awaitable<Outcome<void>> megadebrid_user_history(std::shared_ptr<ServiceContext> context,
                                                       std::string token) {
    engine::Request request = megadebrid::megadebrid_request(
        context->endpoints(), "getUserHistory", {{"token", std::move(token)}, {"limit", "1"}});
    auto calling = checked_call(std::move(request), context, ServiceKind::MegaDebrid,
                                &megadebrid::megadebrid_answer_check<JsonValue>);
    Outcome<JsonValue> checked = co_await std::move(calling);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    co_return Outcome<void>{};
}

asio::awaitable<Outcome<AccountInfo>> debrid_account_info(ServiceKind kind,
                                                          model::Credential credential,
                                                          std::shared_ptr<ServiceContext> context) {
    const auto* login = std::get_if<model::LoginCredential>(&credential);
    std::string login_user = login ? login->user : std::string{};
    auto client = private_client(kind, std::move(credential), *context);
    switch (kind) {
        case ServiceKind::RealDebrid: {
            auto checking = realdebrid_info(std::move(client));
            co_return co_await std::move(checking);
        }
        case ServiceKind::AllDebrid: {
            auto checking = alldebrid_info(std::move(client));
            co_return co_await std::move(checking);
        }
        case ServiceKind::Premiumize: {
            auto checking = premiumize_info(std::move(client));
            co_return co_await std::move(checking);
        }
        case ServiceKind::TorBox: {
            auto checking = torbox_info(std::move(client));
            co_return co_await std::move(checking);
        }
        case ServiceKind::MegaDebrid:
            break;
    }
    if (login) {
        auto checking = megadebrid_login_info(std::move(client), std::move(login_user));
        co_return co_await std::move(checking);
    }
    auto checking = megadebrid_key_info(std::move(client));
    co_return co_await std::move(checking);
}

}  // namespace harvel::debrid
