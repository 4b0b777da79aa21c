// Real-Debrid's device code. Its poll waits through every refusal but a
// pause, an outage and a host it does not take, since it answers an
// unapproved code with an error; an approved code buys the OAuth pair's
// first token.

#include <utility>

#include "debrid/device_steps.h"
#include "debrid/service_call.h"
#include "debrid/services/realdebrid/module.h"
#include "debrid/test_switch.h"

namespace harvel::debrid {

namespace {

using model::Credential;

std::string realdebrid_client_id() { return std::string(program_realdebrid_client_id()); }

bool ends_realdebrid_wait(const DebridError& error) {
    return error.kind == ErrorKind::TooManyRequests || error.kind == ErrorKind::ServiceDown;
}

}  // namespace

asio::awaitable<Outcome<DeviceSignIn>> RealDebridModule::start_device_sign_in(
    std::shared_ptr<ServiceContext> context) const {
    engine::Request request = service_get(
        service_url(context->endpoints().realdebrid_oauth, "device/code",
                    {{"client_id", realdebrid_client_id()}, {"new_credentials", "yes"}}));
    auto asking = checked_call(std::move(request), context, ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::DeviceCode>);
    Outcome<realdebrid::DeviceCode> answer = co_await std::move(asking);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return DeviceSignIn{
        .code = std::move(answer->user_code),
        .page = std::move(answer->verification_url),
        .poll = RealDebridPoll{std::move(answer->device_code)},
        .interval = named_interval(answer->interval),
        .expires = code_life(answer->expires_in),
    };
}

asio::awaitable<DevicePollOutcome> RealDebridModule::poll_device_sign_in(
    std::shared_ptr<ServiceContext> context, DevicePoll polled) const {
    const RealDebridPoll poll = std::get<RealDebridPoll>(std::move(polled));
    const Url& oauth = context->endpoints().realdebrid_oauth;
    engine::Request asked = service_get(
        service_url(oauth, "device/credentials",
                    {{"client_id", realdebrid_client_id()}, {"code", poll.device_code}}));
    auto asking = checked_call(std::move(asked), context, ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::DeviceCredentials>);
    Outcome<realdebrid::DeviceCredentials> pair = co_await std::move(asking);
    if (!pair) {
        const auto* error = std::get_if<DebridError>(&pair.error());
        if (!error) co_return std::unexpected(std::move(pair.error()));
        if (ends_realdebrid_wait(*error)) co_return fail(ErrorKind::ServiceDown);
        co_return std::optional<Credential>();
    }
    engine::Request token_request = post_form(
        service_url(oauth, "token"), {{"client_id", pair->client_id},
                                      {"client_secret", pair->client_secret},
                                      {"code", poll.device_code},
                                      {"grant_type", std::string(realdebrid::device_grant_type)}});
    auto buying = checked_call(std::move(token_request), context, ServiceKind::RealDebrid,
                               &realdebrid::realdebrid_answer<realdebrid::Token>);
    Outcome<realdebrid::Token> token = co_await std::move(buying);
    if (!token) co_return std::unexpected(std::move(token.error()));
    co_return std::optional<Credential>(model::OauthCredential{std::move(pair->client_id),
                                                               std::move(pair->client_secret),
                                                               std::move(token->refresh_token)});
}

}  // namespace harvel::debrid
