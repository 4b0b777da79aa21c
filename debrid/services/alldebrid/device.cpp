// AllDebrid's PIN: asked for, then checked every 5 s; the check says "not
// yet" in its record, and any failure ends the sign-in.

#include <utility>

#include "debrid/device_steps.h"
#include "debrid/service_call.h"
#include "debrid/services/alldebrid/module.h"

namespace harvel::debrid {

asio::awaitable<Outcome<DeviceSignIn>> AllDebridModule::start_device_sign_in(
    std::shared_ptr<ServiceContext> context) const {
    auto calling = checked_call(
        service_get(service_url(context->endpoints().alldebrid, "v4.1/pin/get")), context,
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

asio::awaitable<DevicePollOutcome> AllDebridModule::poll_device_sign_in(
    std::shared_ptr<ServiceContext> context, DevicePoll polled) const {
    const AllDebridPoll poll = std::get<AllDebridPoll>(std::move(polled));
    engine::Request request = post_form(service_url(context->endpoints().alldebrid, "v4/pin/check"),
                                        {{"check", poll.check}, {"pin", poll.pin}});
    auto calling = checked_call(std::move(request), context, ServiceKind::AllDebrid,
                                &alldebrid::alldebrid_answer_check<alldebrid::PinCheck>);
    Outcome<alldebrid::PinCheck> checked = co_await std::move(calling);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    if (!checked->activated || !checked->apikey || checked->apikey->empty())
        co_return std::optional<model::Credential>();
    co_return std::optional<model::Credential>(model::TokenCredential{std::move(*checked->apikey)});
}

}  // namespace harvel::debrid
