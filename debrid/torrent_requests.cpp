// A torrent's requests, each handed to the module of the account's
// service.

#include "debrid/torrent_requests.h"

#include <utility>

#include "debrid/service_module.h"

namespace harvel::debrid {

asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string link, CancellationToken stop) {
    const ServiceModule& module = service_module(client->account().kind);
    auto pending = module.submit_torrent(std::move(client), std::move(link), std::move(stop));
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client, std::string id,
                                              CancellationToken stop) {
    const ServiceModule& module = service_module(client->account().kind);
    auto pending = module.remove_torrent(std::move(client), std::move(id), std::move(stop));
    co_return co_await std::move(pending);
}

asio::awaitable<Outcome<TransferStep>> poll_service_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string id,
                                                            CancellationToken stop) {
    const ServiceModule& module = service_module(client->account().kind);
    auto pending = module.poll_torrent(std::move(client), std::move(id), std::move(stop));
    co_return co_await std::move(pending);
}

}  // namespace harvel::debrid
