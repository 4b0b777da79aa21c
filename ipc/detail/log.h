#pragma once
// The channel's log lines, under the target "qrv_ipc": why a connection was
// refused, never what it sent (the line may hold the token or cookies).
// A peer can be refused thousands of times a second: at most one line a
// second is written, counting the refusals since the last.

#include <string_view>

namespace harvel::ipc::detail {

void log_refusal(std::string_view reason);

}  // namespace harvel::ipc::detail
