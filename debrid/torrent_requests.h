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

// Real-Debrid: each gets the token itself and renews a refused one once.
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

asio::awaitable<Outcome<std::string>> alldebrid_upload_magnet(std::shared_ptr<ServiceClient> client,
                                                              std::string token, std::string link,
                                                              CancellationToken stop = {});
asio::awaitable<Outcome<std::string>> premiumize_create_transfer(
    std::shared_ptr<ServiceClient> client, std::string token, std::string link,
    CancellationToken stop = {});
asio::awaitable<Outcome<std::string>> torbox_create_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string token, std::string link,
                                                            CancellationToken stop = {});
asio::awaitable<Outcome<void>> alldebrid_delete_magnet(std::shared_ptr<ServiceClient> client,
                                                       std::string token, std::string id,
                                                       CancellationToken stop = {});
asio::awaitable<Outcome<void>> premiumize_delete_transfer(std::shared_ptr<ServiceClient> client,
                                                          std::string token, std::string id,
                                                          CancellationToken stop = {});
asio::awaitable<Outcome<void>> torbox_delete_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string token, std::string id,
                                                     CancellationToken stop = {});

// The submit of the client's service; NotSupported for Mega-Debrid.
asio::awaitable<Outcome<std::string>> submit_torrent(std::shared_ptr<ServiceClient> client,
                                                     std::string link, CancellationToken stop = {});
// The removal of the client's service, its id checked first.
asio::awaitable<Outcome<void>> remove_torrent(std::shared_ptr<ServiceClient> client, std::string id,
                                              CancellationToken stop = {});
// One question about the transfer; NotSupported for Mega-Debrid.
asio::awaitable<Outcome<TransferStep>> poll_service_torrent(std::shared_ptr<ServiceClient> client,
                                                            std::string id,
                                                            CancellationToken stop = {});

}  // namespace harvel::debrid
