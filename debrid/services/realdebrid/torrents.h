#pragma once
// Real-Debrid's torrent requests: each gets the token itself and renews a
// refused one once.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "debrid/remote_file.h"
#include "engine/async/cancellation.h"

namespace harvel::debrid {

using engine::CancellationToken;

asio::awaitable<Outcome<std::string>> realdebrid_add_magnet(std::shared_ptr<ServiceClient> client,
                                                            std::string link,
                                                            CancellationToken stop = {});
asio::awaitable<Outcome<void>> realdebrid_delete_torrent(std::shared_ptr<ServiceClient> client,
                                                         std::string id,
                                                         CancellationToken stop = {});
// One question about the transfer; a transfer that waits for the choice
// of its files gets all of them chosen and is "files chosen" at 0.
asio::awaitable<Outcome<TransferStep>> realdebrid_torrent_info(
    std::shared_ptr<ServiceClient> client, std::string token, std::string id,
    CancellationToken stop = {});
// The poll's Real-Debrid form: the token, then the question, renewed once.
asio::awaitable<Outcome<TransferStep>> realdebrid_poll(std::shared_ptr<ServiceClient> client,
                                                       std::string id, CancellationToken stop = {});

}  // namespace harvel::debrid
