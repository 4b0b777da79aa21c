/*
 * Draws three small dialogs and reports how each was left. Every window function works out an id,
 * a size and a request, then lets its body draw and read the input each frame; the body answers
 * Open until a button or key ends it. Done means the action or Yes was chosen, Closed covers OK,
 * No and Escape. The notice and the question wrap their text and grow with it through a height
 * remembered by id, while the limit notice has a fixed size and cuts its lines.
 */
#include "ui/dialogs/notice/notice_dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::RowButton;
using buttons::winui::text_button;
using widgets::ButtonKind;

constexpr float line_pitch = 13;
constexpr float button_width = 73;
constexpr float button_height = 21;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: an "é" takes
// two bytes but counts once. Counting bytes would make notices in non-Latin scripts too wide.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

widgets::Rect button_at(memory::Point origin, float x, float y) {
    return {origin.x + x, origin.y + y, origin.x + x + button_width, origin.y + y + button_height};
}

// A question is put on top and takes the focus, as it needs an answer. A notice leaves on_top
// unset and does not take the focus.
DialogRequest small_dialog(std::string_view id, std::string_view title, Extent size, bool question) {
    return {.id = id,
            .title = title,
            .base_size = size,
            .minimize_button = false,
            .on_top = question ? std::optional<bool>(true) : std::nullopt,
            .take_focus = question,
            .fill = theme::active_palette().window};
}

}  // namespace

float notice_width(std::string_view text) {
    // 20 characters come to 152 and are raised to 260, 60 give 376, and 100 come to 600 and are
    // held at 480. The text wraps inside that width.
    return std::clamp(40.0F + 5.6F * static_cast<float>(characters(text)), 260.0F, 480.0F);
}

DialogStep<> notice_window(DialogOwner& owner, std::string_view id, std::string_view title, std::string_view text,
                           std::string_view action) {
    const float width = notice_width(text);
    // The same id must reach the body, which records the line count under it. Notices sharing an
    // id share this growth too.
    const float extra = memory::ui_state::get_grow(id);
    return show_dialog<std::monostate>(owner, small_dialog(id, title, {width, notice_height + extra}, false),
                                       [&](memory::WidgetUi& ui, memory::Point origin) {
                                           return notice_body(ui, width, text, id, extra, origin, action);
                                       });
}

DialogStep<> notice_body(memory::WidgetUi& ui, float width, std::string_view text, std::string_view id,
                         float extra, memory::Point origin, std::string_view action) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const std::size_t lines = paragraphs::winui::paragraph(ui, origin.x + 16, origin.y + 24, text,
                                                           theme::active_palette().text, origin.x + width - 16,
                                                           line_pitch);
    // Has to follow the paragraph call, which is what yields the line count. The last argument is
    // 1 here and 3 in the question, whose base height is larger.
    paragraphs::remember_extra_lines(ui, id, lines, 1);
    // A path or an address in a notice is there to be copied: its right-click menu copies the text.
    text_widgets::winui::copyable_text(
        ui, {origin.x + 16, origin.y + 24, origin.x + width - 16, origin.y + 24 + line_pitch * static_cast<float>(lines)},
        {"notice-text"}, text, false);
    if (!action.empty()) {
        // Enter and Escape close it as OK does; only a click runs the action.
        const std::vector<RowButton> row{{std::string(action), ButtonKind::normal}, {"&OK", ButtonKind::default_button}};
        const auto pressed = buttons::winui::button_row(ui, row, origin.x, origin.y + 47 + extra, 0, width - 16);
        // Tested before OK and the keys, so a click on the action still counts when Enter or
        // Escape arrives in the same frame.
        if (pressed[0].clicked) return Done<std::monostate>{};
        if (pressed[1].clicked || ui_input::enter_pressed(ui.input()) || ui_input::escape_pressed(ui.input()))
            return Closed{};
        return Open{};
    }
    // Centred by hand: a width of 260 puts the button at 93.5, with equal space on both sides. The
    // growth moves it down by as much as the window gets taller.
    const bool ok = text_button(ui, button_at(origin, (width - button_width) / 2, 47 + extra), "&OK",
                                ButtonKind::default_button, true)
                        .clicked;
    if (ok || ui_input::enter_pressed(ui.input()) || ui_input::escape_pressed(ui.input())) return Closed{};
    return Open{};
}

// Questions with the same title get the same id and so share one remembered height. A title that
// varied with the language would give the dialog a different id in each.
std::string confirm_id(std::string_view title) { return "confirm-" + std::string(title); }

DialogStep<> confirm_window(DialogOwner& owner, const ConfirmQuestion& question) {
    const std::string id = confirm_id(question.title);
    const float extra = memory::ui_state::get_grow(id);
    return show_dialog<std::monostate>(
        owner, small_dialog(id, question.title, {question_size.width, question_size.height + extra}, true),
        [&](memory::WidgetUi& ui, memory::Point origin) {
            return confirm_question_body(ui, question.question, id, extra, origin);
        });
}

DialogStep<> confirm_question_body(memory::WidgetUi& ui, std::string_view question, std::string_view id,
                                   float extra, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + question_size.width);
    const std::size_t lines = paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 22, question,
                                                           theme::active_palette().text, origin.x + 389, line_pitch);
    paragraphs::remember_extra_lines(ui, id, lines, 3);
    const bool yes =
        text_button(ui, button_at(origin, 234, 64 + extra), "&Yes", ButtonKind::default_button, true).clicked;
    const bool no = text_button(ui, button_at(origin, 316, 64 + extra), "&No", ButtonKind::normal, false).clicked;
    // Refusal is tested before consent, so No or Escape wins over Yes or Enter in the same frame
    // and the caller does not get Done.
    if (no || ui_input::escape_pressed(ui.input())) return Closed{};
    if (yes || ui_input::plain_enter_pressed(ui.input())) return Done<std::monostate>{};
    return Open{};
}

// Splits at the first line break only: "a\nb\nc" gives "a" and "b\nc". Without a break the whole
// text is the first line and the second is empty.
LimitLines limit_lines_of(std::string_view joined) {
    const auto cut = joined.find('\n');
    if (cut == std::string_view::npos) return {std::string(joined), {}};
    return {std::string(joined.substr(0, cut)), std::string(joined.substr(cut + 1))};
}

DialogStep<> limit_notice_window(DialogOwner& owner, const LimitLines& lines) {
    return show_dialog<std::monostate>(owner, small_dialog("limit-notice", "Download limits", limit_notice_size, false),
                                       [&](memory::WidgetUi& ui, memory::Point origin) {
                                           return limit_notice_body(ui, lines, origin);
                                       });
}

DialogStep<> limit_notice_body(memory::WidgetUi& ui, const LimitLines& lines, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + limit_notice_size.width);
    const theme::Colour text = theme::active_palette().text;
    // These are views into the caller's strings, which must outlive the call; nothing is copied.
    const std::string_view shown[] = {lines.first, lines.second};
    for (std::size_t i = 0; i < 2; ++i) {
        const float y = origin.y + 21 + line_pitch * static_cast<float>(i);
        const auto label = memory::winui::single_line_label(ui, origin.x + 11, y, shown[i], text, origin.x + 409);
        // The tip is added only when the label had to alter the text to fit. "0" and "1" keep the
        // tips of the two lines apart.
        if (label.changed) memory::full_text_tip(ui, label.rect, "notice-line", i == 0 ? "0" : "1", shown[i]);
    }
    // No growth is added here, unlike in the other two bodies, because the lines are cut instead
    // of wrapped and the height never changes.
    const bool ok = text_button(ui, button_at(origin, 173, 57), "&OK", ButtonKind::default_button, true).clicked;
    if (ok || ui_input::enter_pressed(ui.input()) || ui_input::escape_pressed(ui.input())) return Closed{};
    return Open{};
}

}  // namespace harvel::ui::dialogs
