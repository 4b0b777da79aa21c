#pragma once
// What the App keeps for the Help menu's windows: whether About and Tell a
// friend are open, Tell a friend's status line, its mail link waiting for
// the opener's answer, and the update window while it is open. The windows
// themselves are drawn by ui/dialogs/help/; this side holds no window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/help/update_window_state.h"
#include "app/launch/answer_slot.h"
#include "app/wake/wake.h"

namespace harvel::app::help {

// Tell a friend's status line: an English source text, translated when drawn.
struct TellFriendStatus {
    enum class Kind : std::uint8_t { none, success, failure };
    Kind kind = Kind::none;
    std::string text;

    bool operator==(const TellFriendStatus&) const = default;
};

inline constexpr std::string_view copied_text = "Copied to the clipboard.";
inline constexpr std::string_view clipboard_busy_text = "The clipboard is busy: try again.";
inline constexpr std::string_view mail_copied_text = "No mail app: the message is copied, paste it in your mail.";
inline constexpr std::string_view no_mail_text = "No mail app opened.";

// One press of "Email": its number keeps two presses of one link apart.
struct MailQuestion {
    std::uint64_t press = 0;
    std::string link;

    bool operator==(const MailQuestion&) const = default;
};
using MailSlot = launch::SharedAnswerSlot<MailQuestion, bool>;

struct HelpWindows {
    bool about_open = false;
    bool tell_friend_open = false;
    TellFriendStatus tell_friend_status;
    MailSlot mail = launch::AnswerSlot<MailQuestion, bool>::make_empty();
    std::optional<MailQuestion> mail_asked;
    std::uint64_t mail_presses = 0;
    std::optional<UpdateWindow> updates;
    StartCheck own_check;
};

// "I download with Harvel: …" with the project's web address.
std::string tell_friend_message();

// "Copy": the message on the clipboard, and the status that says so.
void copy_message(HelpWindows& windows, std::string_view message);
// "Email": the mail link handed to the opener off the window thread.
void send_by_mail(HelpWindows& windows, std::string_view message, const WakeFunction& wake);
// Each frame: the opener's answer once there. When no mail program opened
// the link, the message goes to the clipboard instead.
void take_mail_answer(HelpWindows& windows, std::string_view message);

}  // namespace harvel::app::help
