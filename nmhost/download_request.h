#pragma once
// The request a taken download becomes: the browser's members moved over
// under the channel's names, each cleaned or dropped by its rule, so the
// program gets only what it can use safely.

#include "ipc/request.h"
#include "nmhost/message.h"

namespace harvel::nmhost {

// Titles longer than this many characters are cut.
inline constexpr std::size_t title_limit = 300;

ipc::IpcRequest download_request(Message message);

// The trimmed title cut to `title_limit` characters; none when blank.
std::optional<std::string> request_title(const std::optional<std::string>& title);

}  // namespace harvel::nmhost
