#pragma once
// What a tool hands its one request to: a callable, shared by every call
// and safe on several threads at once, that gives the program's answer
// line or the channel's failure, kind and text. The shipped one is the channel's
// client with its 2 s answer wait; tests may hand in their own.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "ipc/request.h"
#include "ipc/send_error.h"

namespace harvel::mcp {

using SenderOutcome = std::expected<std::string, ipc::IpcSendError>;
using RequestSender = std::shared_ptr<const std::function<SenderOutcome(const ipc::IpcRequest&)>>;

// ipc::exchange on this process's data folder.
RequestSender channel_sender();

}  // namespace harvel::mcp
