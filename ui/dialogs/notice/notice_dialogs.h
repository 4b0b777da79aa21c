#pragma once
// The three small dialogs other parts fill with their own texts: the
// notice (a message, which its right-click menu copies, a title and OK,
// with the button of the notice's action before OK when it has one),
// the yes/no question (Enter answers
// yes, Escape no) and the download-limit notice (its two lines, each cut
// with its whole text on hover, and OK). Each keeps nothing of its own:
// the caller holds the open dialog and drops it on anything but `Open`.
// The bodies draw at the pane's origin and mirror right to left.

#include <string>
#include <string_view>
#include <utility>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

// 40 + 5.6 per character, kept between 260 and 480 points.
float notice_width(std::string_view text);
inline constexpr float notice_height = 80;
inline constexpr Extent question_size{400, 96};
inline constexpr Extent limit_notice_size{420, 90};

// `action`: the English caption of the button that answers Done; empty: OK alone.
DialogStep<> notice_window(DialogOwner& owner, std::string_view id, std::string_view title, std::string_view text,
                           std::string_view action = {});
DialogStep<> notice_body(memory::WidgetUi& ui, float width, std::string_view text, std::string_view id,
                         float extra, memory::Point origin, std::string_view action = {});

// The question is translated and filled in by the caller; the English
// title names the dialog ("confirm-" and the title).
struct ConfirmQuestion {
    std::string question;
    std::string title;
};
std::string confirm_id(std::string_view title);
DialogStep<> confirm_window(DialogOwner& owner, const ConfirmQuestion& question);
DialogStep<> confirm_question_body(memory::WidgetUi& ui, std::string_view question, std::string_view id,
                                   float extra, memory::Point origin);

// The two lines of the notice, in order.
using LimitLines = std::pair<std::string, std::string>;
// App::limit_notice's form: the two lines joined by "\n".
LimitLines limit_lines_of(std::string_view joined);
DialogStep<> limit_notice_window(DialogOwner& owner, const LimitLines& lines);
DialogStep<> limit_notice_body(memory::WidgetUi& ui, const LimitLines& lines, memory::Point origin);

}  // namespace harvel::ui::dialogs
