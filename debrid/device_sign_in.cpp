// The device flows' start and poll, each handed to the module of its
// service; a service without one refuses the start.

#include "debrid/device_sign_in.h"

#include <utility>
#include <variant>

#include "debrid/service_module.h"

namespace harvel::debrid {

namespace {

ServiceKind poll_service(const DevicePoll& poll) {
    return std::visit([](const auto& of) { return std::decay_t<decltype(of)>::service; }, poll);
}

}  // namespace

DebridError signs_in_with_key(ServiceKind kind) {
    return other_error(std::string(model::service_display_name(kind)) +
                       " signs in with its API key");
}

asio::awaitable<Outcome<DeviceSignIn>> start_device_sign_in(std::shared_ptr<ServiceContext> context,
                                                            ServiceKind kind) {
    auto starting = service_module(kind).start_device_sign_in(std::move(context));
    co_return co_await std::move(starting);
}

asio::awaitable<Outcome<std::optional<model::Credential>>> poll_device_sign_in(
    std::shared_ptr<ServiceContext> context, DevicePoll poll) {
    const ServiceModule& module = service_module(poll_service(poll));
    auto polling = module.poll_device_sign_in(std::move(context), std::move(poll));
    co_return co_await std::move(polling);
}

}  // namespace harvel::debrid
