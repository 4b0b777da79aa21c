// Tell a friend's copy and mail, off the window thread where it may wait.

#include "app/help/help_windows.h"

#include "app/help/guides.h"
#include "app/help/mail_link.h"
#include "i18n/tr.h"
#include "platform/clipboard/clipboard.h"
#include "platform/programs/opener.h"

namespace harvel::app::help {

std::string tell_friend_message() {
    return i18n::format_named(
        i18n::tr("I download with Harvel: fast, free, and it looks like the download manager you already know. {link}"),
        {{"link", project_address()}});
}

void copy_message(HelpWindows& windows, std::string_view message) {
    windows.tell_friend_status = platform::clipboard::copy_text(message)
                                     ? TellFriendStatus{TellFriendStatus::Kind::success, std::string(copied_text)}
                                     : TellFriendStatus{TellFriendStatus::Kind::failure, std::string(clipboard_busy_text)};
}

void send_by_mail(HelpWindows& windows, std::string_view message, const WakeFunction& wake) {
    // One link at a time: a press while the opener still works is dropped.
    if (windows.mail_asked) return;
    MailQuestion question{++windows.mail_presses, mail_link(i18n::tr("Harvel"), message)};
    // xdg-open may wait for the mail program to end: only its own thread waits.
    launch::ask(windows.mail, question, launch::forever, std::chrono::milliseconds(0), wake,
                [](const MailQuestion& asked) { return platform::open_with_default_handler(asked.link).has_value(); });
    windows.mail_asked = std::move(question);
}

void take_mail_answer(HelpWindows& windows, std::string_view message) {
    if (!windows.mail_asked) return;
    const std::optional<bool> opened = windows.mail->peek(*windows.mail_asked);
    // Not answered and nobody working on it: the thread did not start or failed.
    if (!opened && windows.mail->busy()) return;
    windows.mail_asked.reset();
    if (opened.value_or(false)) return;
    windows.tell_friend_status =
        platform::clipboard::copy_text(message)
            ? TellFriendStatus{TellFriendStatus::Kind::success, std::string(mail_copied_text)}
            : TellFriendStatus{TellFriendStatus::Kind::failure, std::string(no_mail_text)};
}

}  // namespace harvel::app::help
