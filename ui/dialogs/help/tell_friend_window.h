#pragma once
// "Tell a friend": the ready message in a sunken box, "Copy" (the default)
// putting it on the clipboard, "Email" handing it to the mail program as a
// mail link, "Close", and a status line for what became of the last press.
// The box grows by a line's height for each line of the message past five.

#include <cstddef>
#include <string_view>

#include "app/help/help_windows.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::help {

inline constexpr Extent tell_friend_size{420, 168};

// 13 points for each message line past five.
float tell_friend_extra(std::size_t message_lines);

enum class TellFriendPress : std::uint8_t { none, copy, email };
struct TellFriendFrame {
    bool closed = false;
    TellFriendPress pressed = TellFriendPress::none;
};

// The window over the App's Help state: its presses copy or mail, and the
// mail program's answer is taken on a later frame.
DialogStep<> tell_friend_window(DialogOwner& owner, app::help::HelpWindows& windows,
                                const app::WakeFunction& wake);
TellFriendFrame tell_friend_body(memory::WidgetUi& ui, float extra, std::string_view message,
                                 const app::help::TellFriendStatus& status, memory::Point origin);

}  // namespace harvel::ui::dialogs::help
