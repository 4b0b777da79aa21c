#pragma once
// The window's request channel as code inside the program reaches it (the
// phone remote): a request queued with a reply slot and waited for without
// a socket.

#include <chrono>
#include <optional>
#include <string>

#include "ipc/request_channel.h"

namespace harvel::ipc {

struct AppInbox {
    RequestSender requests;
    Wake wake_window;

    void wake() const { wake_window(); }
};

// The window's reply; none when the window thread has ended, the limit
// passes or the window drops the slot.
std::optional<std::string> ask_in_process(const AppInbox& inbox, IpcRequest request,
                                          std::chrono::milliseconds limit);

}  // namespace harvel::ipc
