// Premiumize's host list: "services/list" with its key.

#include "debrid/module_steps.h"
#include "debrid/services/premiumize/module.h"

namespace harvel::debrid {

namespace {

// Signs in, asks for the service list with the token as bearer, and flattens the answer into host
// names. The reader runs through host_list_call, and a failed check passes its error on before the
// list is touched.
Outcome<HostList> read_premiumize_services(std::uint16_t status, std::string_view body,
                                           RetryWait wait) {
    auto services = premiumize::premiumize_answer_check<premiumize::Services>(status, body, wait);
    if (!services) return std::unexpected(std::move(services.error()));
    return premiumize::premiumize_host_list(*services);
}

}  // namespace

asio::awaitable<Outcome<HostList>> PremiumizeModule::host_list(
    std::shared_ptr<ServiceClient> client) const {
    // The sign-in must finish before the request is sent, since its token becomes the bearer
    // header; a failure here ends the call without asking for the list.
    auto signing_in = service_sign_in(client, std::nullopt);
    Outcome<std::string> token = co_await std::move(signing_in);
    if (!token) co_return std::unexpected(std::move(token.error()));
    engine::Request request =
        service_get(service_url(client->context()->endpoints().premiumize, "services/list"));
    bearer_auth(request, *token);
    co_return co_await host_list_call(std::move(request), client, &read_premiumize_services);
}

}  // namespace harvel::debrid
