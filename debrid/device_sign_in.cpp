// The three services' device flows. Real-Debrid's poll waits through every
// refusal but a pause, an outage and a host it does not take, since it
// answers an unapproved code with an error; AllDebrid's and TorBox's say
// "not yet" in a record or a code of their own, and any other failure ends
// the sign-in.

#include "debrid/device_sign_in.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "debrid/alldebrid.h"
#include "debrid/realdebrid.h"
#include "debrid/service_call.h"
#include "debrid/test_switch.h"
#include "debrid/torbox.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

namespace {

using model::Credential;
using PollOutcome = Outcome<std::optional<Credential>>;

// AllDebrid always, and TorBox below 6 s, are polled every 5 s.
constexpr std::chrono::seconds steady_poll{5};
constexpr std::uint64_t torbox_shortest_interval = 6;

std::chrono::seconds code_life(std::uint64_t seconds) {
    return std::chrono::seconds(std::min<std::uint64_t>(seconds, longest_code_life.count()));
}

// A pace the service names is taken up to the longest a code lives: a
// larger one would outlive any code (and a huge one overflow).
std::chrono::seconds named_interval(std::uint64_t seconds) {
    return std::chrono::seconds(std::clamp<std::uint64_t>(seconds, 1, longest_code_life.count()));
}

std::string client_id() { return std::string(program_realdebrid_client_id()); }

asio::awaitable<Outcome<DeviceSignIn>> realdebrid_start(std::shared_ptr<ServiceContext> context) {
    engine::Request request =
        service_get(service_url(context->endpoints().realdebrid_oauth, "device/code",
                                {{"client_id", client_id()}, {"new_credentials", "yes"}}));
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

asio::awaitable<Outcome<DeviceSignIn>> alldebrid_start(std::shared_ptr<ServiceContext> context) {
    auto calling = checked_call(service_get(service_url(context->endpoints().alldebrid, "v4.1/pin/get")), context,
                                ServiceKind::AllDebrid, &alldebrid::alldebrid_answer_check<alldebrid::Pin>);
    Outcome<alldebrid::Pin> pin = co_await std::move(calling);
    if (!pin) co_return std::unexpected(std::move(pin.error()));
    co_return DeviceSignIn{
        .code = pin->pin,
        .page = std::move(pin->user_url),
        .poll = AllDebridPoll{pin->pin, std::move(pin->check)},
        .interval = steady_poll,
        .expires = code_life(pin->expires_in),
    };
}

std::chrono::seconds torbox_life(const std::optional<std::string>& expires_at) {
    const auto ends = expires_at ? torbox::rfc3339_to_unix(*expires_at) : std::nullopt;
    const std::int64_t now = platform::clock::unix_now_secs();
    if (!ends || *ends <= now) return torbox_code_life;
    return code_life(static_cast<std::uint64_t>(*ends - now));
}

asio::awaitable<Outcome<DeviceSignIn>> torbox_start(std::shared_ptr<ServiceContext> context) {
    engine::Request request = service_get(
        service_url(context->endpoints().torbox, "user/auth/device/start", {{"app", "Harvel"}}));
    auto calling = checked_call(std::move(request), context, ServiceKind::TorBox, &torbox::torbox_answer_check);
    Outcome<JsonValue> data = co_await std::move(calling);
    if (!data) co_return std::unexpected(std::move(data.error()));
    auto code = torbox::torbox_read_data<torbox::DeviceCode>(*data);
    if (!code) co_return std::unexpected(std::move(code.error()));
    co_return DeviceSignIn{
        .code = std::move(code->code),
        .page = std::move(code->verification_url),
        .poll = TorBoxPoll{std::move(code->device_code)},
        .interval = code->interval >= torbox_shortest_interval ? named_interval(code->interval) : steady_poll,
        .expires = torbox_life(code->expires_at),
    };
}

bool ends_realdebrid_wait(const DebridError& error) {
    return error.kind == ErrorKind::TooManyRequests || error.kind == ErrorKind::ServiceDown;
}

asio::awaitable<PollOutcome> realdebrid_poll(std::shared_ptr<ServiceContext> context,
                                             RealDebridPoll poll) {
    const Url& oauth = context->endpoints().realdebrid_oauth;
    engine::Request asked = service_get(service_url(
        oauth, "device/credentials", {{"client_id", client_id()}, {"code", poll.device_code}}));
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

asio::awaitable<PollOutcome> alldebrid_poll(std::shared_ptr<ServiceContext> context,
                                            AllDebridPoll poll) {
    engine::Request request = post_form(service_url(context->endpoints().alldebrid, "v4/pin/check"),
                                        {{"check", poll.check}, {"pin", poll.pin}});
    auto calling = checked_call(std::move(request), context, ServiceKind::AllDebrid,
                                &alldebrid::alldebrid_answer_check<alldebrid::PinCheck>);
    Outcome<alldebrid::PinCheck> checked = co_await std::move(calling);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    if (!checked->activated || !checked->apikey || checked->apikey->empty())
        co_return std::optional<Credential>();
    co_return std::optional<Credential>(model::TokenCredential{std::move(*checked->apikey)});
}

// The code decides before the status: an unapproved code comes as 400.
PollOutcome read_torbox_device_token(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (const auto envelope = read_answer<torbox::Envelope>(body); envelope && envelope->error) {
        if (*envelope->error == "DEVICE_CODE_NOT_USED") return std::optional<Credential>();
        if (*envelope->error == "ITEM_NOT_FOUND") return fail(other_error("the code expired: sign in again"));
    }
    auto data = torbox::torbox_answer_check(status, body, wait);
    if (!data) return std::unexpected(std::move(data.error()));
    auto token = torbox::torbox_read_data<torbox::Token>(*data);
    if (!token) return std::unexpected(std::move(token.error()));
    return std::optional<Credential>(model::TokenCredential{std::move(token->access_token)});
}

asio::awaitable<PollOutcome> torbox_poll(std::shared_ptr<ServiceContext> context, TorBoxPoll poll) {
    const nlohmann::json body{{"device_code", poll.device_code}};
    engine::Request request =
        post_json(torbox::torbox_url(context->endpoints(), "user/auth/device/token"), body.dump());
    auto calling = checked_call(std::move(request), context, ServiceKind::TorBox, &read_torbox_device_token);
    co_return co_await std::move(calling);
}

}  // namespace

DebridError signs_in_with_key(ServiceKind kind) {
    return other_error(std::string(model::service_display_name(kind)) +
                       " signs in with its API key");
}

asio::awaitable<Outcome<DeviceSignIn>> start_device_sign_in(std::shared_ptr<ServiceContext> context,
                                                            ServiceKind kind) {
    switch (kind) {
        case ServiceKind::RealDebrid: {
            auto starting = realdebrid_start(std::move(context));
            co_return co_await std::move(starting);
        }
        case ServiceKind::AllDebrid: {
            auto starting = alldebrid_start(std::move(context));
            co_return co_await std::move(starting);
        }
        case ServiceKind::TorBox: {
            auto starting = torbox_start(std::move(context));
            co_return co_await std::move(starting);
        }
        case ServiceKind::Premiumize:
        case ServiceKind::MegaDebrid:
            break;
    }
    co_return fail(signs_in_with_key(kind));
}

asio::awaitable<PollOutcome> poll_device_sign_in(std::shared_ptr<ServiceContext> context,
                                                 DevicePoll poll) {
    if (auto* realdebrid = std::get_if<RealDebridPoll>(&poll)) {
        auto polling = realdebrid_poll(std::move(context), std::move(*realdebrid));
        co_return co_await std::move(polling);
    }
    if (auto* alldebrid = std::get_if<AllDebridPoll>(&poll)) {
        auto polling = alldebrid_poll(std::move(context), std::move(*alldebrid));
        co_return co_await std::move(polling);
    }
    auto polling = torbox_poll(std::move(context), std::get<TorBoxPoll>(std::move(poll)));
    co_return co_await std::move(polling);
}

}  // namespace harvel::debrid
