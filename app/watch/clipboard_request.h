#pragma once
// A clipboard read as the window keeps it across frames: a request to the
// one reader ("clipboard read") and its answer, taken once. Taking it again
// answers "not yet", so a caller that polls every frame acts on the text
// once. A later answer also answers an older request.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/watch/clipboard_service.h"

namespace harvel::app::clipboard {

struct ClipboardRequest {
    std::uint64_t number = 0;
    std::shared_ptr<ClipboardRequests> state;  // none once taken
};

// A new read of the clipboard's text; the window is woken when it is in.
ClipboardRequest request_text(const std::shared_ptr<ClipboardRequests>& requests = clipboard_requests());

// None ("not yet") while unanswered or once taken; else the text, none
// when the clipboard held no text.
std::optional<ClipboardText> take(ClipboardRequest& request);

}  // namespace harvel::app::clipboard
