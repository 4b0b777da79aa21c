// The "Download complete" window and its body.

#include "ui/dialogs/complete/complete_window.h"

#include <array>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/dragout/drag_flags.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/complete/snooze_row.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/edit/box/field_label.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

// Each pair is a left edge and a width, so the last button ends at 354 + 90 = 444. The places, the
// captions and the clicks read in complete_body are matched by index; reordering one means
// reordering all.
constexpr std::array<buttons::winui::ButtonPlace, 4> classic_buttons{{{12, 90}, {115, 90}, {219, 90}, {354, 90}}};
constexpr std::array<std::string_view, 4> button_captions{"&Open", "Open &with...", "Open &folder", "&Close"};
constexpr float buttons_y = 157;

// The handle a file is dragged out by: a drag that begins asks the window
// for the drag out (`begin_drag_out`); its end starts the wait of Enter
// and Escape.
void drag_handle(memory::WidgetUi& ui, app::CompleteDialog& dialog, std::chrono::steady_clock::time_point now,
                 memory::Point origin) {
    const auto& palette = theme::active_palette();
    constexpr float x0 = 414;
    constexpr float width = 27;
    // This rectangle is used as it stands for the pointer, the fill and the icon, so its left edge
    // is mirrored here by hand.
    const float left = widgets::mirrored_span_start(origin.x + x0, width);
    const memory::Rect rect{left, origin.y + 187, left + width, origin.y + 207};
    // Keyed by the download as well, so each open window keeps its own drag state.
    const memory::UiId id = buttons::winui::keyed_id(ui, "drag-out", {dialog.id});
    const memory::Response response = memory::interact(ui, id, rect, memory::Sense::click_drag);
    memory::hover_tip(ui, response, i18n::tr("Drag the file into a folder or an app"));
    memory::pointer_shape_over(ui, response, host::PointerShape::hand);
    const memory::UiId dragging = memory::child_id(id, "dragging");
    // `dragged` can hold for many frames, so the remembered flag makes one drag ask once.
    if (response.dragged && !memory::ui_state::get_bool(dragging)) {
        memory::ui_state::put_bool(dragging, true);
        dialog.drag_out_asked = true;
    }
    // The end is recorded when the button is let go after a real drag. A plain click never sets
    // the flag and so starts no wait.
    if (!response.held && memory::ui_state::get_bool(dragging)) {
        memory::ui_state::put_bool(dragging, false);
        dialog.drag_ended = now;
    }
    const widgets::Painter& painter = ui.painter();
    widgets::fill_rect(painter, rect, palette.field, 0);
    // The frame's lines mirror themselves: left-to-right terms.
    const float x1 = origin.x + x0 + width - 1;
    const float y1 = rect.y1 - 1;
    widgets::paint_separator(painter, origin.x + x0, rect.y0, x1, rect.y0, palette.list_frame);
    widgets::paint_separator(painter, origin.x + x0, y1, x1, y1, palette.list_frame);
    widgets::paint_separator(painter, origin.x + x0, rect.y0, origin.x + x0, y1, palette.list_frame);
    widgets::paint_separator(painter, x1, rect.y0, x1, y1, palette.list_frame);
    // Centres a 16-point icon: in 27 by 20 that leaves 5.5 at the sides and 2 above and below.
    const float icon_x = rect.x0 + (width - 16) / 2;
    const float icon_y = rect.y0 + (rect.y1 - rect.y0 - 16) / 2;
    icons::paint_toolbar_icon(painter, icons::DrawnIcon::drag_out, true, {icon_x, icon_y, icon_x + 16, icon_y + 16});
}

}  // namespace

// Used for both the dialog request and the search for its window. The two must agree, or the
// window would never be seen as active.
std::string complete_dialog_id(std::uint64_t id) { return "complete-" + std::to_string(id); }

// From 1024 bytes on, the exact count is added after the rounded size: 1023 takes the short form
// and 1024 the long one.
std::string downloaded_text(std::uint64_t bytes) {
    // Below a kilobyte the size is already its count of bytes.
    if (bytes < 1024) return i18n::format_named(i18n::tr("Downloaded {size}"), {{"size", size_label(bytes)}});
    return i18n::format_named(i18n::tr("Downloaded {size} ({bytes} Bytes)"),
                              {{"size", size_label(bytes)}, {"bytes", i18n::format_integer(bytes)}});
}

// False as well while the host has no window under this id, as before the first frame has made
// one.
bool dialog_window_active(DialogOwner& owner, std::string_view dialog_id) {
    const auto window_id = owner.host.window_of(dialog_id);
    if (!window_id) return false;
    DialogWindow* window = owner.host.native(*window_id);
    return window && window->foreground();
}

void completion_icon(memory::WidgetUi& ui, memory::Point origin) {
    fileicons::draw_file_icon(ui.painter(), {.kind = platform::FileIconKey::Kind::folder_open, .extension = std::nullopt},
                              origin.x + 10, origin.y + 11, 32);
}

CompleteFrame complete_window(DialogOwner& owner, app::CompleteDialog& dialog,
                              std::chrono::steady_clock::time_point now) {
    const std::string id = complete_dialog_id(dialog.id);
    // Once the window has been in front, this flag stays set here and the window is no longer
    // asked to stay on top. Until then it is kept above the others so that it gets noticed.
    if (dialog_window_active(owner, id)) dialog.choices.focused_once = true;
    // Worked out before the body runs, so a drag that begins in this frame counts from the next
    // one. It holds back Enter and Escape, which may belong to the drag; clicks on the buttons
    // still count.
    const bool busy = app::drag_out_busy(dialog, now) || platform::dragout::drag_out_recent();
    const DialogRequest request{.id = id,
                                .title = "Download complete",
                                .base_size = complete_size,
                                .minimize_button = true,
                                .on_top = !dialog.choices.focused_once,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // Filled by the body, because the dialog step carries no value. It must be kept apart from the
    // step, as "Open" reports an action while the window stays.
    app::CompleteAction action = app::CompleteAction::none;
    const auto step = show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        action = complete_body(ui, dialog, busy, now, origin);
        // "Open" keeps the window until the file opened; the rest close it.
        const bool closes = action != app::CompleteAction::none && action != app::CompleteAction::open;
        return closes ? DialogStep<>{Done<std::monostate>{}} : DialogStep<>{Open{}};
    });
    return {action, kind_of(step) == StepKind::closed};
}

app::CompleteAction complete_body(memory::WidgetUi& ui, app::CompleteDialog& dialog, bool busy,
                                  std::chrono::steady_clock::time_point now, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + complete_size.width);
    const auto& palette = theme::active_palette();
    completion_icon(ui, origin);
    memory::winui::label(ui, origin.x + 51, origin.y + 21, i18n::tr("Download complete"), palette.text);
    memory::winui::label(ui, origin.x + 51, origin.y + 34, downloaded_text(dialog.size), palette.text);

    const auto address = text_widgets::winui::readonly_box(
        ui, {origin.x + 11, origin.y + 78, origin.x + 445, origin.y + 101}, dialog.url, true, {"complete-url", dialog.id});
    edit::winui::field_label(ui, address.id, origin.x + 11, origin.y + 72, "&Address", palette.text);
    const auto saved = text_widgets::winui::readonly_box(ui, {origin.x + 11, origin.y + 124, origin.x + 445, origin.y + 147},
                                                         profile_relative_text(dialog.dest), true,
                                                         {"complete-saved", dialog.id});
    edit::winui::field_label(ui, saved.id, origin.x + 11, origin.y + 117, "The file sa&ved as", palette.text);

    // Translated captions can be wider than the classic places, so the row is fitted to them, with
    // 444 as its right end, before the rectangles are made.
    const auto places = buttons::winui::fit_captions_rightward(ui, classic_buttons, button_captions, 13, 444, 200);
    std::array<bool, 4> clicked{};
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + buttons_y, 21);
    // Clicks are collected first and judged after the snooze row and the drag handle, so a press
    // does not leave the rest of the window undrawn for that frame.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const memory::Rect& rect = rects[i];
        const auto kind = i == 0 ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal;
        clicked[i] = buttons::winui::text_button(ui, rect, button_captions[i], kind, false).clicked;
    }
    const auto snooze = snooze_row(ui, origin.x, origin.y, 191, dialog.choices.dont_show, 406);
    // Stored only when a choice was made, so frames without one do not wipe an earlier value.
    if (snooze) dialog.choices.snooze = snooze;
    drag_handle(ui, dialog, now, origin);

    const auto& input = ui.input();
    // The first match wins: a snooze beats any button or key of the same frame, and Open beats the
    // buttons after it.
    if (snooze) return app::CompleteAction::snoozed;
    if (clicked[0] || (!busy && memory::ui_input::plain_enter_pressed(input))) return app::CompleteAction::open;
    if (clicked[1]) return app::CompleteAction::open_with;
    if (clicked[2]) return app::CompleteAction::open_folder;
    if (clicked[3] || (!busy && memory::ui_input::escape_pressed(input))) return app::CompleteAction::close;
    return app::CompleteAction::none;
}

}  // namespace harvel::ui::dialogs
