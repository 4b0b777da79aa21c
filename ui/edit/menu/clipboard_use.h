#pragma once
// The clipboard as text fields use it, never waiting on the window
// thread: a copy goes through the platform's one guard (logged, password
// hidden, in an off-screen run); a read is a ticket filed with the
// clipboard reader when a menu opens and polled in later frames, the last
// text the reader saw standing in while the answer is out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::ui::edit {

void copy_to_clipboard(std::string_view text);

std::uint64_t clipboard_request();
// None while the read is out; then the text (none when it held no text).
std::optional<std::optional<std::string>> clipboard_answer(std::uint64_t ticket);
std::optional<std::string> clipboard_last();

// The text a menu's Paste offers: the ticket's answer, else (pending, or
// no ticket) the last text seen; an empty text counts as none.
std::optional<std::string> paste_offer(std::optional<std::uint64_t> ticket);

}  // namespace harvel::ui::edit
