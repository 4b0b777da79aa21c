// Each credential kind's way to a token. The token lock is held across one
// token request only; a failure leaves the cached token as it was.

#include "debrid/sign_in.h"

#include <utility>
#include <variant>

#include "debrid/services/megadebrid/records.h"
#include "debrid/services/realdebrid/records.h"
#include "debrid/service_call.h"

namespace harvel::debrid {

namespace {

using engine::CancellationToken;

bool still_good(const std::optional<CachedToken>& cached, const std::optional<std::string>& stale) {
    return cached && (!stale || *stale != cached->token);
}

asio::awaitable<Outcome<std::string>> oauth_token(std::shared_ptr<ServiceClient> client,
                                                  const model::OauthCredential& credential,
                                                  std::optional<std::string> stale, CancellationToken stop) {
    auto locking = client->token_lock().lock();
    const auto guard = co_await std::move(locking);
    auto& cached = client->cached_token();
    const auto& context = client->context();
    if (still_good(cached, stale) && context->clock()->now() < cached->at) co_return cached->token;
    engine::Request request = post_form(service_url(context->endpoints().realdebrid_oauth, "token"),
                                        {{"client_id", credential.client_id},
                                         {"client_secret", credential.client_secret},
                                         {"code", credential.refresh_token},
                                         {"grant_type", std::string(realdebrid::device_grant_type)}});
    auto asking = checked_call(std::move(request), context, ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::Token>, std::move(stop));
    Outcome<realdebrid::Token> token = co_await std::move(asking);
    if (!token) co_return std::unexpected(std::move(token.error()));
    cached = CachedToken{token->access_token, context->clock()->now() + realdebrid_token_life(token->expires_in)};
    co_return token->access_token;
}

asio::awaitable<Outcome<std::string>> login_token(std::shared_ptr<ServiceClient> client,
                                                  const model::LoginCredential& credential,
                                                  std::optional<std::string> stale, CancellationToken stop) {
    auto locking = client->token_lock().lock();
    const auto guard = co_await std::move(locking);
    auto& cached = client->cached_token();
    const auto& context = client->context();
    if (still_good(cached, stale)) co_return cached->token;
    engine::Request request = megadebrid::megadebrid_request(
        context->endpoints(), "connectUser", {{"login", credential.user}, {"password", credential.password}});
    auto calling = checked_call(std::move(request), context, ServiceKind::MegaDebrid,
                                &megadebrid::megadebrid_answer_check<megadebrid::Connected>, std::move(stop));
    Outcome<megadebrid::Connected> connected = co_await std::move(calling);
    if (!connected) co_return std::unexpected(std::move(connected.error()));
    cached = CachedToken{connected->token, context->clock()->now()};
    client->set_account_details({connected->vip_end, connected->email});
    co_return connected->token;
}

}  // namespace

std::chrono::seconds realdebrid_token_life(std::uint64_t expires_in) {
    const auto bounded = std::min<std::uint64_t>(expires_in, static_cast<std::uint64_t>(longest_token_life.count()));
    const std::uint64_t life = bounded > 300 ? bounded - 300 : 0;
    return std::chrono::seconds(life >= 61 ? static_cast<std::int64_t>(life) : 60);
}

asio::awaitable<Outcome<std::string>> service_sign_in(std::shared_ptr<ServiceClient> client,
                                                      std::optional<std::string> stale, CancellationToken stop) {
    const Credential& credential = client->account().credential;
    if (const auto* token = std::get_if<model::TokenCredential>(&credential)) co_return token->token;
    if (const auto* oauth = std::get_if<model::OauthCredential>(&credential)) {
        auto asking = oauth_token(client, *oauth, std::move(stale), std::move(stop));
        co_return co_await std::move(asking);
    }
    auto asking = login_token(client, std::get<model::LoginCredential>(credential), std::move(stale), std::move(stop));
    co_return co_await std::move(asking);
}

}  // namespace harvel::debrid
