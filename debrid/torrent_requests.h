#pragma once
// A torrent's requests at each service: handing the link over, asking
// about the transfer once, and taking it off the service's list. Every
// request is sent with `stop`, which ends it at once (the caller tells a
// stop from a failure by the token).

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "debrid/remote_file.h"
#include "engine/async/cancellation.h"

namespace harvel::debrid {

using engine::CancellationToken;

// The submit of the client's service; NotSupported for a service that
// takes no torrents.
asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string link, CancellationToken stop = {});
// The removal of the client's service, its id checked first.
asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client, std::string id,
                                              CancellationToken stop = {});
// One question about the transfer; NotSupported for a service that takes
// no torrents.
asio::awaitable<Outcome<TransferStep>> poll_service_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string id,
                                                            CancellationToken stop = {});

}  // namespace harvel::debrid
