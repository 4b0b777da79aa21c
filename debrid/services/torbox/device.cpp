// TorBox's device code: its poll says "not yet" in a code of its own,
// which decides before the status (an unapproved code comes as 400); any
// other failure ends the sign-in.

#include <nlohmann/json.hpp>
#include <utility>

#include "debrid/device_steps.h"
#include "debrid/service_call.h"
#include "debrid/services/torbox/module.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid {

namespace {

using model::Credential;

constexpr std::uint64_t torbox_shortest_interval = 6;

std::chrono::seconds torbox_life(const std::optional<std::string>& expires_at) {
    const auto ends = expires_at ? torbox::rfc3339_to_unix(*expires_at) : std::nullopt;
    const std::int64_t now = platform::clock::unix_now_secs();
    if (!ends || *ends <= now) return torbox_code_life;
    return code_life(static_cast<std::uint64_t>(*ends - now));
}

DevicePollOutcome read_torbox_device_token(std::uint16_t status, std::string_view body,
                                           RetryWait wait) {
    if (const auto envelope = read_answer<torbox::Envelope>(body); envelope && envelope->error) {
        if (*envelope->error == "DEVICE_CODE_NOT_USED") return std::optional<Credential>();
        if (*envelope->error == "ITEM_NOT_FOUND")
            return fail(other_error("the code expired: sign in again"));
    }
    auto data = torbox::torbox_answer_check(status, body, wait);
    if (!data) return std::unexpected(std::move(data.error()));
    auto token = torbox::torbox_read_data<torbox::Token>(*data);
    if (!token) return std::unexpected(std::move(token.error()));
    return std::optional<Credential>(model::TokenCredential{std::move(token->access_token)});
}

}  // namespace

asio::awaitable<Outcome<DeviceSignIn>> TorBoxModule::start_device_sign_in(
    std::shared_ptr<ServiceContext> context) const {
    engine::Request request = service_get(
        service_url(context->endpoints().torbox, "user/auth/device/start", {{"app", "Harvel"}}));
    auto calling = checked_call(std::move(request), context, ServiceKind::TorBox,
                                &torbox::torbox_answer_check);
    Outcome<JsonValue> data = co_await std::move(calling);
    if (!data) co_return std::unexpected(std::move(data.error()));
    auto code = torbox::torbox_read_data<torbox::DeviceCode>(*data);
    if (!code) co_return std::unexpected(std::move(code.error()));
    co_return DeviceSignIn{
        .code = std::move(code->code),
        .page = std::move(code->verification_url),
        .poll = TorBoxPoll{std::move(code->device_code)},
        .interval = code->interval >= torbox_shortest_interval ? named_interval(code->interval)
                                                               : steady_poll,
        .expires = torbox_life(code->expires_at),
    };
}

asio::awaitable<DevicePollOutcome> TorBoxModule::poll_device_sign_in(
    std::shared_ptr<ServiceContext> context, DevicePoll polled) const {
    const nlohmann::json body{{"device_code", std::get<TorBoxPoll>(polled).device_code}};
    engine::Request request =
        post_json(torbox::torbox_url(context->endpoints(), "user/auth/device/token"), body.dump());
    auto calling =
        checked_call(std::move(request), context, ServiceKind::TorBox, &read_torbox_device_token);
    co_return co_await std::move(calling);
}

}  // namespace harvel::debrid
