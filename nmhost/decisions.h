#pragma once
// Whether the program takes what a message offers: a download, a page's
// links or a page's video. A download is only judged (the relay builds its
// request); links and a video become their request or a refusal.

#include <optional>
#include <string_view>
#include <variant>

#include "ipc/capture/capture_rules.h"
#include "ipc/request.h"
#include "nmhost/answer.h"
#include "nmhost/message.h"

namespace harvel::nmhost {

// None: take it. The message's address has passed `downloadable_scheme`.
std::optional<ipc::CaptureReason> decide_download(const Message& message, const ipc::CaptureRules& rules);

// The request to relay, or the answer that refuses it.
using Decision = std::variant<ipc::IpcRequest, Answer>;

Decision decide_links(const Message& message);
Decision decide_page(const Message& message, const ipc::CaptureRules& rules, std::string_view browser);

// The answer for a download the rules leave to the browser.
Answer left_to_browser(ipc::CaptureReason reason);

}  // namespace harvel::nmhost
