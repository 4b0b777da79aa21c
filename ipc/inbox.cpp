// Asking the window from inside the program as a connection would, without
// the socket: queued with a reply slot, the window woken, the reply awaited.

#include "ipc/inbox.h"

namespace harvel::ipc {

std::optional<std::string> ask_in_process(const AppInbox& inbox, IpcRequest request,
                                          std::chrono::milliseconds limit) {
    auto [slot, reply] = make_reply_slot();
    if (!inbox.requests.send(QueuedRequest{std::move(request), std::move(slot)})) return std::nullopt;
    inbox.wake();
    return reply.wait_for(limit);
}

}  // namespace harvel::ipc
