#pragma once
// The road of one torrent through a premium-link account: the link handed
// to the service (or the transfer kept from an earlier run followed), the
// service asked every poll interval until it holds the torrent, each file
// downloaded with the engine, and the transfer taken off the service's
// list. Every request and wait but the removal ends at once on `cancel`.

#include <asio/awaitable.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "debrid/remote_file.h"
#include "debrid/remote_torrent.h"
#include "engine/async/cancellation.h"

namespace harvel::debrid {

asio::awaitable<Outcome<void>> hand_torrent_to_service(HandOffRequest request,
                                                       std::shared_ptr<SharedRemoteState> state,
                                                       engine::CancellationToken cancel,
                                                       std::shared_ptr<ServiceClient> client);

// The hand-off's result as the torrent's outcome: finished, stopped (the
// signal fired; no message), or failed with the error and its text. An
// exception ends it as failed, Other carrying its text.
asio::awaitable<void> remote_torrent_task(HandOffRequest request,
                                          std::shared_ptr<SharedRemoteState> state,
                                          engine::CancellationToken cancel,
                                          std::shared_ptr<ServiceClient> client);

// The line that reports the service's stage: its percent in steps of 10
// when it gives a fraction.
std::string service_progress_line(std::string_view service, const InProgress& step);

}  // namespace harvel::debrid
