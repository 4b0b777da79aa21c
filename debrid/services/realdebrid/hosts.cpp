// Real-Debrid's host list: "hosts/domains", asked without a token.

#include "debrid/module_steps.h"
#include "debrid/services/realdebrid/module.h"

namespace harvel::debrid {

asio::awaitable<Outcome<HostList>> RealDebridModule::host_list(
    std::shared_ptr<ServiceClient> client) const {
    engine::Request request =
        service_get(service_url(client->context()->endpoints().realdebrid_rest, "hosts/domains"));
    co_return co_await host_list_call(std::move(request), client,
                                      &realdebrid::realdebrid_answer<HostList>);
}

}  // namespace harvel::debrid
