#include "ui/edit/menu/clipboard_use.h"

#include "app/watch/clipboard_service.h"
#include "platform/clipboard/clipboard.h"

namespace harvel::ui::edit {

void copy_to_clipboard(std::string_view text) { platform::clipboard::copy_text(text); }

std::uint64_t clipboard_request() { return app::clipboard::clipboard_requests()->ask(true); }

std::optional<std::optional<std::string>> clipboard_answer(std::uint64_t ticket) {
    return app::clipboard::clipboard_requests()->take_answer(ticket);
}

std::optional<std::string> clipboard_last() { return app::clipboard::clipboard_requests()->peek(); }

std::optional<std::string> paste_offer(std::optional<std::uint64_t> ticket) {
    std::optional<std::string> text;
    if (ticket) {
        if (auto answer = clipboard_answer(*ticket)) text = std::move(*answer);
        else text = clipboard_last();
    } else {
        text = clipboard_last();
    }
    if (text && text->empty()) text.reset();
    return text;
}

}  // namespace harvel::ui::edit
