#include "app/watch/clipboard_request.h"

namespace harvel::app::clipboard {

ClipboardRequest request_text(const std::shared_ptr<ClipboardRequests>& requests) {
    return ClipboardRequest{.number = requests->ask(true), .state = requests};
}

std::optional<ClipboardText> take(ClipboardRequest& request) {
    if (!request.state) return std::nullopt;
    auto answer = request.state->take_answer(request.number);
    if (answer) request.state.reset();
    return answer;
}

}  // namespace harvel::app::clipboard
