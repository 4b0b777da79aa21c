// Mega-Debrid's host list: "getHostersList", every hoster's domains in
// its order.

#include "debrid/module_steps.h"
#include "debrid/services/megadebrid/module.h"

namespace harvel::debrid {

namespace {

// Fetches the hosters with a single request and reduces them to their domains. The reader is
// passed to host_list_call as a function pointer; it checks the answer first and hands over the
// hosters only on success.
Outcome<HostList> read_megadebrid_hosters(std::uint16_t status, std::string_view body,
                                          RetryWait wait) {
    auto hosters = megadebrid::megadebrid_answer_check<megadebrid::Hosters>(status, body, wait);
    if (!hosters) return std::unexpected(std::move(hosters.error()));
    return hoster_domains(std::move(hosters->hosters));
}

}  // namespace

asio::awaitable<Outcome<HostList>> MegaDebridModule::host_list(
    std::shared_ptr<ServiceClient> client) const {
    // The parameter list is empty: unlike the account check, this request is built without a
    // token.
    engine::Request request =
        megadebrid::megadebrid_request(client->context()->endpoints(), "getHostersList", {});
    co_return co_await host_list_call(std::move(request), client, &read_megadebrid_hosters);
}

}  // namespace harvel::debrid
