// TorBox's host list: "webdl/hosters", asked without a key, every
// hoster's domains in its order.

#include "debrid/module_steps.h"
#include "debrid/services/torbox/module.h"

namespace harvel::debrid {

namespace {

// TorBox's frame, then its data as hosters.
Outcome<HostList> read_torbox_hosts(std::uint16_t status, std::string_view body, RetryWait wait) {
    Outcome<JsonValue> data = torbox::torbox_answer_check(status, body, wait);
    if (!data) return std::unexpected(std::move(data.error()));
    auto hosters = torbox::torbox_read_data<std::vector<torbox::Hoster>>(*data);
    if (!hosters) return std::unexpected(std::move(hosters.error()));
    return hoster_domains(*std::move(hosters));
}

}  // namespace

asio::awaitable<Outcome<HostList>> TorBoxModule::host_list(
    std::shared_ptr<ServiceClient> client) const {
    engine::Request request =
        service_get(torbox::torbox_url(client->context()->endpoints(), "webdl/hosters"));
    co_return co_await host_list_call(std::move(request), client, &read_torbox_hosts);
}

}  // namespace harvel::debrid
