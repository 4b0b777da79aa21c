#pragma once
// The running instance's end of the channel: a listener on 127.0.0.1 at a
// port the system picks, announced with a fresh token in ipc.json, and the
// accept thread "qrv-ipc" that serves each loopback peer on a thread
// "qrv-ipc-conn" of its own, at most 8 at a time: when all are held, the
// oldest connection that has not proved the token is answered "busy" and
// closed for the newcomer, or the newcomer is. Every connection gets a line. It runs for the rest of the process.

#include <expected>
#include <memory>
#include <string>

#include "i18n/io_error.h"
#include "ipc/request_channel.h"

namespace harvel::ipc {

inline constexpr unsigned live_connection_limit = 8;

// Listens, writes ipc.json when there is a data folder (making the folder
// first), and starts the accept thread. On failure nothing listens; an
// ipc.json already written stays.
std::expected<void, i18n::IoError> start_automation_channel(RequestSender requests, Wake wake);

// The accept thread's body: never returns while the listener lives.
void automation_accept_loop(int listener, std::string token, RequestSender requests, Wake wake);

}  // namespace harvel::ipc
