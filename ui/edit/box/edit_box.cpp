/*
 * Draws and handles one single-line box per call, once for each frame in which the box is shown.
 * The framed variants paint the face, run edit_box_core and then paint the focus mark; the bare
 * and inset ones call the core alone, so they paint neither. The core takes clicks in the margin,
 * lets the text field edit the caller's string, then runs the right-click selection and the edit
 * menu. What must last between frames sits in the window's store under the id from edit_box_id, so
 * that id has to come out the same in each frame.
 */
#include "ui/edit/box/edit_box.h"

#include <cmath>

#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/edit/field/field_state.h"
#include "ui/edit/menu/edit_menu.h"
#include "ui/edit/menu/paste_filter.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::edit::winui {
namespace {

theme::Colour text_colour(bool enabled) {
    const theme::Palette& palette = theme::active_palette();
    return enabled ? palette.text : palette.text_disabled;
}

// The face, the core with margin 5, and the focus mark over the whole box.
EditResponse framed(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password, Align align,
                    std::optional<std::string> accessible_name = std::nullopt, bool left_to_right = false) {
    // The face goes first, or its fill would cover the text; the focus mark has to wait for the
    // core's response.
    widgets::paint_field(ui.painter(), rect, enabled ? widgets::FieldState::normal : widgets::FieldState::disabled);
    const EditResponse response =
        edit_box_core(ui, rect, text,
                      EditBoxOptions{enabled, password, 5, text_colour(enabled), resolve_align_right(align),
                                     std::move(accessible_name), left_to_right});
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    return response;
}

}  // namespace

// Two boxes drawn at the same corner in one window and one opening would share an id, and with it
// their caret and history.
UiId edit_box_id(WidgetUi& ui, const Rect& rect) {
    return memory::with_part(buttons::winui::position_id(ui, "edit-box", rect.x0, rect.y0),
                             memory::dialog_openings(ui.store(), ui.window_key()));
}

Rect edit_row(const Rect& box, float margin) {
    // The floor keeps the row at a whole-point offset from the box: a height of 22 gives d = 7, so
    // the row runs from 4 to 17 points below the top.
    const float d = std::floor((box.height() - 8) / 2);
    return Rect{box.x0 + margin, box.y0 + d - 3, box.x1 - margin, box.y0 + d + 10};
}

bool resolve_align_right(Align align) {
    const bool rtl = widgets::mirror_span().has_value();
    // The frame's direction flips the choice: end is right normally and left in a mirrored frame,
    // start the other way round.
    return (align == Align::end) != rtl;
}

EditResponse edit_box_core(WidgetUi& ui, const Rect& rect, std::string& text, const EditBoxOptions& options) {
    const UiId id = edit_box_id(ui, rect);
    const std::string before = text;
    if (options.enabled) {
        // The margin gets a child id of its own, so that its clicks are kept apart from those of
        // the text field, which uses the plain id.
        const memory::Response frame = memory::interact(ui, memory::child_id(id, "frame"), rect, memory::Sense::click);
        memory::pointer_shape_over(ui, frame, host::PointerShape::text);
        if (frame.pressed || frame.clicked) {
            memory::ui_memory::request_focus(ui, id);
            // Remembered for the select-all test further down, which must leave a clicked caret
            // alone.
            note_pointer_focus(ui, id);
        }
    }
    // A default that came while the box was empty gets its caret afresh.
    const UiId was_empty = memory::child_id(id, "was-empty");
    // Taking the flag also clears it, so the reset happens once. The flag can outlast the frame in
    // which a first character is typed; the reset then moves nothing, as a field without a range
    // has its caret at the end.
    if (!text.empty() && ui.store().take<memory::Flag>(was_empty)) {
        if (const auto state = stored_field(ui.store(), id)) state->range.reset();
    }
    const Rect row = edit_row(rect, options.margin);
    const Rect clip{row.x0 - 1, rect.y0 + 1, row.x1 + 1, rect.y1 - 1};
    TextFieldOptions field{memory::winui::body_font(), options.text_colour, options.enabled, options.password, false,
                           options.align_right,
                           options.accessible_name ? options.accessible_name : memory::winui::last_caption_for(ui, rect),
                           options.left_to_right};
    EditResponse response;
    {
        // The guard lives for this block alone and is gone before the edit menu runs. The filter
        // has to come before text_field, which reads the same input, and runs for the focused box
        // alone so that other boxes' input stays untouched.
        const MenuKeysHeldBack menu_keys(ui, id);
        if (memory::ui_memory::has_focus(id) && options.enabled) text_filter_in(ui.input(), options.password);
        response = text_field(ui, id, row, clip, text, field);
    }
    if (options.enabled) right_click_selection(ui, id, response, field_line(ui, id, row, text, field));
    buttons::winui::release_focus_if_disabled(ui, response, options.enabled);
    // Without the two pointer tests, a click that brings the focus would have its caret replaced
    // by a selection of the whole text.
    if (response.gained_focus && !memory::ui_input::any_button_down(ui) && !focus_came_by_pointer(ui, id))
        select_all_text(ui.store(), id, text);
    if (text.empty()) ui.store().put(was_empty, memory::Flag{true});
    if (options.enabled) edit_menu(ui, id, response, rect, text, options.password, false);
    // Compared after the menu, which gets the text too. Edits that end in the same text, such as
    // typing "a" over a selected "a", count as no change.
    response.changed = text != before;
    return response;
}

// The flags stand in another order here than in edit_box_named and edit_box_padded, where the
// password flag directly follows `enabled`; swapped bools would still compile.
EditResponse edit_box(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool end_aligned,
                      bool password) {
    return framed(ui, rect, text, enabled, password, end_aligned ? Align::end : Align::start);
}

EditResponse edit_box_named(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password,
                            std::string accessible_name) {
    return framed(ui, rect, text, enabled, password, Align::start, std::move(accessible_name));
}

EditResponse edit_box_padded(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password) {
    return framed(ui, rect, text, enabled, password, Align::start);
}

EditResponse edit_box_path(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled) {
    return framed(ui, rect, text, enabled, false, Align::start, std::nullopt, true);
}

// Has no `enabled` flag: the box can always be edited.
EditResponse edit_box_path_inset(WidgetUi& ui, const Rect& rect, std::string& text, float margin) {
    return edit_box_core(ui, rect, text,
                         EditBoxOptions{true, false, margin, text_colour(true), resolve_align_right(Align::start),
                                        std::nullopt, true});
}

EditResponse edit_box_bare(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled) {
    return edit_box_core(ui, rect, text,
                         EditBoxOptions{enabled, false, 5, text_colour(enabled), resolve_align_right(Align::start), std::nullopt});
}

EditResponse edit_box_inset(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password,
                            float margin) {
    return edit_box_core(ui, rect, text,
                         EditBoxOptions{enabled, password, margin, text_colour(enabled),
                                        resolve_align_right(Align::start), std::nullopt});
}

}  // namespace harvel::ui::edit::winui
