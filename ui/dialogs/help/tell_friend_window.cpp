// The Tell a friend window and its body.

#include "ui/dialogs/help/tell_friend_window.h"

#include <array>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/help/help_buttons.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::dialogs::help {
namespace {

// Lines that fit in the box at its base height; only those past this number make it grow.
constexpr std::size_t message_lines_kept = 5;
constexpr float line_pitch = 13;

}  // namespace

// Seven lines give 26, five or fewer give 0. The comparison comes before the subtraction because
// the counts are unsigned.
float tell_friend_extra(std::size_t message_lines) {
    return message_lines > message_lines_kept ? line_pitch * static_cast<float>(message_lines - message_lines_kept)
                                              : 0.0f;
}

DialogStep<> tell_friend_window(DialogOwner& owner, app::help::HelpWindows& windows,
                                const app::WakeFunction& wake) {
    const std::string message = app::help::tell_friend_message();
    // Taken before the body reads `tell_friend_status`, so that an answer which has arrived shows
    // in this same frame.
    app::help::take_mail_answer(windows, message);
    // This is the height stored by an earlier run of the body. The box, the buttons and the window
    // must all use this one value in a frame, or they would drift apart.
    const float extra = memory::ui_state::get_grow("tell-a-friend");
    const DialogRequest request{.id = "tell-a-friend",
                                .title = "Tell a friend",
                                .base_size = {tell_friend_size.width, tell_friend_size.height + extra},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> DialogStep<> {
        const TellFriendFrame frame = tell_friend_body(ui, extra, message, windows.tell_friend_status, origin);
        // The presses are handled after the body has drawn the status, so what they change in it
        // is seen from the next frame on. They also come before the test for closing, so a frame
        // with both still copies or mails.
        if (frame.pressed == TellFriendPress::copy) app::help::copy_message(windows, message);
        if (frame.pressed == TellFriendPress::email) app::help::send_by_mail(windows, message, wake);
        if (frame.closed) return Closed{};
        return Open{};
    });
}

// Draws the window and reports the presses without acting on them; the caller does the copying and
// mailing. The one thing it stores is the extra height that the message needs.
TellFriendFrame tell_friend_body(memory::WidgetUi& ui, float extra, std::string_view message,
                                 const app::help::TellFriendStatus& status, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + tell_friend_size.width);
    const auto& palette = theme::active_palette();
    const float x = origin.x;
    const float y = origin.y;

    memory::winui::label(ui, x + 11, y + 21, i18n::tr("Send this to a friend:"), palette.text);
    // The field is painted at the x it is given, so its box is mirrored by hand here, while the
    // label and the paragraph get left-to-right positions.
    const float box_x = widgets::mirrored_span_start(x + 11, 398);
    // The box is 76 high plus `extra`. The buttons and the window's height move by the same
    // amount, so the gaps below the box stay as they are: with `extra` 26 the box is 102 high and
    // the buttons start at 162.
    widgets::paint_field(ui.painter(), {box_x, y + 30, box_x + 398, y + 106 + extra}, widgets::FieldState::read_only);
    const std::size_t lines = paragraphs::winui::paragraph(ui, x + 17, y + 47, message, palette.text, x + 403, line_pitch);
    // Stores what the message needed just now; `extra` in this frame may still be the older value.
    paragraphs::remember_extra_height(ui, "tell-a-friend", tell_friend_extra(lines));

    constexpr std::array<std::string_view, 3> captions{"&Copy", "&Email", "C&lose"};
    // The row ends at 409, the same edge as the box, which runs from 11 to 409.
    const auto rects = help_button_rects(ui, captions, x + 409, y + 136 + extra, 130);
    TellFriendFrame frame;
    const bool copy =
        buttons::winui::text_button(ui, rects[0], captions[0], widgets::ButtonKind::default_button, true).clicked;
    const bool email = buttons::winui::text_button(ui, rects[1], captions[1], widgets::ButtonKind::normal, false).clicked;
    const bool close = buttons::winui::text_button(ui, rects[2], captions[2], widgets::ButtonKind::normal, false).clicked;

    if (status.kind != app::help::TellFriendStatus::Kind::none) {
        // The first button's leading edge, in left-to-right terms.
        float row = help_button_gap * static_cast<float>(rects.size() - 1);
        for (const auto& rect : rects) row += rect.width();
        // Worked out from the widths because the rectangles are already mirrored and `rects[0].x0`
        // may not be a left-to-right position. Three buttons of 73 take 237 with their gaps, so
        // `first` is x + 172 and the status text must end by x + 166.
        const float first = x + 409 - row;
        const auto colour =
            status.kind == app::help::TellFriendStatus::Kind::failure ? palette.error : palette.text_muted;
        text_widgets::winui::elided_label(ui, x + 11, y + 150 + extra, i18n::tr(status.text), colour, first - 6,
                                          {"copied"});
    }
    const auto& input = ui.input();
    // Copy wins if both buttons report a click in one frame, and a plain Enter counts as Copy.
    if (copy || memory::ui_input::plain_enter_pressed(input)) frame.pressed = TellFriendPress::copy;
    else if (email) frame.pressed = TellFriendPress::email;
    // Set independently of `pressed`, so one frame can carry both a press and a close.
    frame.closed = close || memory::ui_input::escape_pressed(input);
    return frame;
}

}  // namespace harvel::ui::dialogs::help
