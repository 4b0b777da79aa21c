/*
 * Builds a text field with a history list from parts that run in a fixed order each frame: the
 * field, the arrow zone, the drop key, then the list. `history_combo` is that sequence ready made.
 * Because the field runs before the list, facts it needs early come from the store: last frame's
 * focus for the border, and the pass in which the list was last shown. Much of the code decides
 * who sees a key first, the field, the closed box's stepping or the open list.
 */
#include "ui/choice/combo/editable_combo.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "i18n/text_pieces.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/choice/combo/drop_parts.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/menu/edit_menu.h"
#include "ui/main/menus/list_entries.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"
#include "ui/widgets/paint/marks.h"

namespace harvel::ui::choice::winui {

namespace {

// Keyed by the rectangle's corner, so the field and list calls of one box must pass the same
// `rect`, or the list's mark is not found.
memory::UiId focus_flag_id(WidgetUi& ui, const Rect& rect) {
    return buttons::winui::position_id(ui, "combo-edit-focus", rect.x0, rect.y0);
}

// The pass in which the box's history list was last shown.
memory::UiId list_shown_id(WidgetUi& ui, const Rect& rect) {
    return memory::child_id(focus_flag_id(ui, rect), "list-shown");
}

// Alt+Down or F4 taken for the box before its field sees them.
memory::UiId drop_key_id(memory::UiId field) { return memory::child_id(field, "drop-key"); }

}  // namespace

EditResponse editable_combo(WidgetUi& ui, const Rect& rect, std::string& text) {
    const memory::UiId had_id = focus_flag_id(ui, rect);
    // The border is painted before the field reports its focus, so it uses the state from the
    // previous frame.
    const bool had = memory::ui_state::get_bool(had_id);
    widgets::paint_field(ui.painter(), rect, widgets::FieldState::normal);
    if (had) widgets::paint_field_focus(ui.painter(), rect);
    widgets::paint_chevron(ui.painter(), rect);
    const Rect field = editable_field(rect);
    // The field would take Alt+Down for its caret, and while the list is
    // open its keys are the list's.
    const memory::UiId field_id = edit::winui::edit_box_id(ui, field);
    // The key is remembered under the field's id until `drop_down_key` collects it later in the
    // frame.
    if (memory::ui_memory::has_focus(field_id) && memory::ui_input::dropdown_keys_in(ui.input()))
        ui.store().put(drop_key_id(field_id), memory::Flag{true});
    const auto shown = ui.store().get<memory::FrameNumber>(list_shown_id(ui, rect));
    EditResponse response;
    {
        // A list shown in pass 41 still holds the keys back in pass 42, but not in 43. The guard
        // lives for this block alone, so it covers just the edit box.
        const edit::MenuKeysHeldBack list_keys(ui, shown && shown->value + 1 >= ui.pass());
        response = edit::winui::edit_box_path_inset(ui, field, text, 2);
    }
    // The border above was painted with the old flag, so a focus change asks for another frame at
    // once.
    if (response.focused != had) {
        memory::ui_state::put_bool(had_id, response.focused);
        ui.request_frame_after(0);
    }
    return response;
}

Rect editable_field(const Rect& rect) {
    // For a box from 0 to 200 the field covers 3 to 180, or 20 to 197 when mirrored.
    return widgets::mirror_span() ? Rect{rect.x0 + arrow_zone, rect.y0, rect.x1 - 3, rect.y1}
                                  : Rect{rect.x0 + 3, rect.y0, rect.x1 - arrow_zone, rect.y1};
}

Response combo_arrow(WidgetUi& ui, const Rect& rect, std::string_view key, bool open) {
    const Rect zone = widgets::mirror_span() ? Rect{rect.x0 + 1, rect.y0 + 1, rect.x0 + arrow_zone, rect.y1 - 1}
                                             : Rect{rect.x1 - arrow_zone, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
    const memory::UiId id = memory::with_part(memory::pair_id("combo-arrow", ui.window_key()), key);
    const Response response = popup_dismissal(ui, memory::interact(ui, id, zone, memory::Sense::click));
    const theme::Palette& palette = theme::active_palette();
    const float radius = theme::current().sizes.radius_part;
    const bool pressed = response.held && response.hovered;
    if (pressed || open || response.hovered) {
        // The fill covers the chevron painted by `editable_combo`, which is why it is painted
        // again. Call this after the field for the same reason.
        widgets::fill_rect(ui.painter(), zone, pressed || open ? palette.combo_arrow_pressed : palette.combo_arrow_hot,
                           radius);
        widgets::paint_chevron(ui.painter(), rect);
    }
    return response;
}

bool drop_down_key(WidgetUi& ui, const EditResponse& field) {
    // Taken before the focus is tested, so a remembered key does not linger and toggle the list in
    // a later frame.
    const bool taken = ui.store().take<memory::Flag>(drop_key_id(field.id)).has_value();
    return field.focused && (taken || memory::ui_input::dropdown_keys_in(ui.input()));
}

Picked history_drop_list(WidgetUi& ui, std::string_view list_name, const Rect& rect,
                         std::span<const std::string> entries, std::string_view empty_text, bool& open) {
    // Also marked in the frame that closes the list, so the field's keys stay held back for one
    // more pass.
    ui.store().put(list_shown_id(ui, rect), memory::FrameNumber{ui.pass()});
    const auto outcome = chrome::text_list_popup(ui, list_name, entries, empty_text, rect);
    if (outcome.kind == chrome::MenuEnd::open) return Picked{};
    open = false;
    // The range test also covers an empty history: row 0 of the placeholder fails against a size
    // of 0.
    if (outcome.kind != chrome::MenuEnd::chosen || *outcome.value >= entries.size()) return Picked{};
    return Picked{true, *outcome.value};
}

EditResponse history_combo(WidgetUi& ui, const Rect& rect, std::string& text, std::span<const std::string> entries,
                           const HistoryNames& names, bool& open) {
    // Stepping is limited to the entries the list itself can show. As `shown` is a prefix of
    // `entries`, indices agree between the two.
    const std::span<const std::string> shown = entries.first(std::min(entries.size(), chrome::text_list_limit));
    const memory::UiId field_id = edit::winui::edit_box_id(ui, editable_field(rect));
    // Up and Down step through the entries while the list is closed: held
    // back from the field, which would move its caret with them.
    std::vector<host::WindowEvent> arrows;
    if (!open && !shown.empty() && memory::ui_memory::has_focus(field_id)) {
        const auto is_arrow = [](const host::WindowEvent& event) {
            const auto* key = std::get_if<host::KeyEvent>(&event);
            return key && (key->key == host::Key::ArrowUp || key->key == host::Key::ArrowDown);
        };
        auto& events = ui.input().events;
        std::copy_if(events.begin(), events.end(), std::back_inserter(arrows), is_arrow);
        // This removes the Down of Alt+Down too, so `editable_combo` cannot take it; once the
        // events are restored, `drop_down_key` finds it in the input. F4 is no arrow and goes
        // through the stored flag.
        std::erase_if(events, is_arrow);
    }
    EditResponse response = editable_combo(ui, rect, text);
    // Restored before the drop key and the stepping look for them. They now stand behind the
    // frame's other events.
    ui.input().events.insert(ui.input().events.end(), arrows.begin(), arrows.end());
    const Response arrow = combo_arrow(ui, rect, names.key, open);
    // One toggle at most per frame: a click together with the drop key does not open and close the
    // list again.
    if (arrow.clicked) open = !open;
    else if (drop_down_key(ui, response)) open = !open;
    // Tested after the toggle, so an Alt+Down that opens the list does not also step to the next
    // entry.
    if (!open) {
        // Blanks typed around an address do not hide it in the history.
        const auto at = std::find(shown.begin(), shown.end(), i18n::trim_blanks(text));
        const std::optional<std::size_t> current =
            at == shown.end() ? std::nullopt : std::optional<std::size_t>(at - shown.begin());
        const buttons::winui::FocusMove move = buttons::winui::list_arrow_keys(ui, response, shown.size(), current);
        // Compares with the untrimmed text, so landing on the same address still replaces a text
        // with blanks around it.
        if (move.moved && shown[move.index] != text) {
            text = shown[move.index];
            response.changed = true;
        }
    }
    buttons::winui::track_focus(ui, response, true, true, open);
    if (!open) return response;
    // Runs in the same frame as the toggle that opened the list, and may clear `open` again.
    const Picked picked = history_drop_list(ui, names.list, rect, entries, names.empty_text, open);
    if (picked.chosen) {
        text = entries[picked.index];
        response.changed = true;
        // Choosing an entry returns the focus to the field; closing without a choice requests no
        // focus here.
        memory::ui_memory::request_focus(ui, response.id);
    }
    return response;
}

}  // namespace harvel::ui::choice::winui
