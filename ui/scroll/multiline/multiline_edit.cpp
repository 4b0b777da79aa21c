/*
 * Runs one frame of a text box that scrolls its own rows. The field face is painted first, then
 * the row editor changes the text and may shift the offset inside a clip, and only after that do
 * the wheel and the bar move the offset further. That order matters because the bar and the clamp
 * need the content height, which is known only once the editor has run. The offset is read from
 * the window's store at the start and written back at the end, so the box keeps no state of its
 * own.
 */
#include "ui/scroll/multiline/multiline_edit.h"

#include <algorithm>
#include <cmath>

#include "ui/buttons/focus/focus_rules.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/field/field_state.h"
#include "ui/edit/menu/edit_menu.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/scroll/bar/bar_geometry.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::scroll::winui {
namespace {

using memory::Rect;

constexpr float row = edit::field_row_height;

// Where a rectangle of the box's own layout is seen.
Rect seen(const Rect& rect) {
    // Only the left edge is mirrored and the width is kept: in a frame over 0 … 400 a box at 10 …
    // 210 is seen at 190 … 390.
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return {x0, rect.y0, x0 + rect.width(), rect.y1};
}

}  // namespace

memory::UiId multiline_scroll_id(memory::WidgetUi& ui, std::string_view id_text) {
    return memory::with_part(memory::pair_id("multiline-scroll", id_text), ui.window_key());
}

// The id is built by name alone, without running the box, so that focus can be asked for before
// the editor's first frame.
memory::UiId multiline_field_id(memory::WidgetUi& ui, std::string_view id_text) {
    const memory::UiId area = memory::with_part(memory::pair_id(id_text, "scroll"), ui.window_key());
    return memory::child_id(memory::child_id(area, "content"), "text");
}

edit::EditResponse multiline_edit(memory::WidgetUi& ui, const Rect& rect, std::string& text, std::string_view id_text,
                                  bool enabled) {
    // The parts below are mirrored from `rect`, not from `box`, which would turn them round twice.
    const Rect box = seen(rect);
    widgets::paint_field(ui.painter(), box, enabled ? widgets::FieldState::normal : widgets::FieldState::disabled);
    // The text area and the bar's place, 2 points apart; both stay put
    // whether the bar shows or not.
    const Rect area = seen(Rect{rect.x0 + 4, rect.y0 + 2, rect.x1 - 20, rect.y1 - 3});
    // For a box at 10 … 210 the text spans 14 … 190 and the bar 192 … 209.
    const Rect bar = seen(Rect{rect.x1 - 18, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1});
    // The same height as the text area, 2 points off the top and 3 off the bottom: 75 gives 70.
    const float visible = rect.height() - 5;

    const memory::UiId scroll_id = multiline_scroll_id(ui, id_text);
    const memory::UiId field = multiline_field_id(ui, id_text);
    const float stored = ui.store().get<memory::Number>(scroll_id).value_or(memory::Number{0}).value;
    const theme::Palette& palette = theme::active_palette();
    const edit::TextFieldOptions options{memory::winui::body_font(),
                                         enabled ? palette.text : palette.text_disabled,
                                         enabled,
                                         false,
                                         true,
                                         edit::winui::resolve_align_right(edit::winui::Align::start),
                                         memory::winui::last_caption_for(ui, rect)};

    edit::RowScroll scroll{stored, 0};
    edit::EditResponse response;
    {
        // This scope must end before the bar is drawn: the bar comes within 1 point of the box's
        // edge and the clip, 2 points in, would cut it.
        const ClippedArea inner(ui, widgets::shrink(box, 2));
        const std::string before = text;
        {
            const edit::MenuKeysHeldBack menu_keys(ui, field);
            response = edit::text_rows_field(ui, field, area, inner.clip(), text, options, scroll);
        }
        // The row under a secondary press is shaped only then.
        if (enabled && memory::ui_input::secondary_press(ui).pressed) {
            edit::right_click_selection(
                ui, field, response,
                edit::field_row_at(ui, field, area, text, options, scroll.offset,
                                   response.pointer ? response.pointer->y : area.y0));
        }
        buttons::winui::release_focus_if_disabled(ui, response, enabled);
        // A click keeps the caret where it landed; focus that came another way, such as by Tab,
        // selects the whole text.
        if (response.gained_focus && !memory::ui_input::any_button_down(ui) && !edit::focus_came_by_pointer(ui, field))
            edit::select_all_text(ui.store(), field, text);
        // The menu runs before the comparison below, so a text it alters counts as changed too.
        if (enabled) edit::edit_menu(ui, field, response, box, text, false, true);
        // The Enter that made a new line is not a dialog's default action.
        if (response.focused && enabled) memory::ui_input::take(ui.input(), {host::Key::Enter, false, false, false});
        response.changed = text != before;
    }

    // The rows were painted at this offset. If the wheel, the bar or the clamp moves it
    // afterwards, the picture is a frame behind and another frame is asked for.
    const float moved = scroll.offset;
    float offset = scroll.offset;
    const auto pointer = memory::ui_input::pointer_position(ui);
    if (pointer && memory::contains(box, *pointer))
        offset += row * wheel_lines(ui, row, std::max(std::floor(visible / row), 1.0f));
    // Five rows take 65 of 70 points and need no bar, six take 78 and do. A disabled box gets no
    // bar, but the wheel above still scrolls it.
    if (enabled && scroll.content > visible) scroll_bar_core(ui, memory::child_id(scroll_id, "bar"), bar, true,
                                                             scroll.content, visible, row, offset);
    // Runs without a bar as well, so an offset kept from a longer text shrinks at once.
    offset = clamp_offset(offset, scroll.content, visible);
    if (offset != moved) ui.request_frame_after(0);
    ui.store().put(scroll_id, memory::Number{offset});
    if (response.focused) widgets::paint_field_focus(ui.painter(), box);
    return response;
}

}  // namespace harvel::ui::scroll::winui
