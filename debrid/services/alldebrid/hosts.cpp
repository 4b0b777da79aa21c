// AllDebrid's host list: "v4/hosts/domains", asked without a key.

#include "debrid/module_steps.h"
#include "debrid/services/alldebrid/module.h"
#include "model/settings/hoster.h"

namespace harvel::debrid {

namespace {

Outcome<HostList> read_alldebrid_domains(std::uint16_t status, std::string_view body,
                                         RetryWait wait) {
    auto domains = alldebrid::alldebrid_answer_check<model::Domains>(status, body, wait);
    if (!domains) return std::unexpected(std::move(domains.error()));
    return std::move(domains->hosts);
}

}  // namespace

asio::awaitable<Outcome<HostList>> AllDebridModule::host_list(
    std::shared_ptr<ServiceClient> client) const {
    engine::Request request =
        service_get(service_url(client->context()->endpoints().alldebrid, "v4/hosts/domains"));
    co_return co_await host_list_call(std::move(request), client, &read_alldebrid_domains);
}

}  // namespace harvel::debrid
