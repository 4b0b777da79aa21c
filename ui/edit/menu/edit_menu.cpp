#include "ui/edit/menu/edit_menu.h"

#include <cstdio>
#include <variant>

#include "ui/edit/field/text_units.h"
#include "ui/edit/menu/clipboard_use.h"
#include "ui/edit/menu/paste_filter.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/store_rules.h"

namespace harvel::ui::edit {
namespace {

UiId menu_id(UiId field) { return memory::child_id(field, "edit-menu"); }
UiId ticket_id(UiId field) { return memory::child_id(menu_id(field), "clipboard"); }

struct Selection {
    std::size_t low = 0, high = 0, count = 0;
};

Selection selection_of(const FieldState& state, std::string_view text) {
    const std::size_t count = scalar_count(text);
    if (!state.range) return {count, count, count};
    const CursorRange r = state.range->limited(count);
    return {r.low(), r.high(), count};
}

}  // namespace

std::vector<MenuRow> edit_menu_rows(const EditMenuFacts& f) {
    return {
        MenuRow::action("&Undo", undo_action, f.can_undo),
        MenuRow::separator(),
        MenuRow::action("Cu&t", cut_action, f.has_selection && !f.password),
        MenuRow::action("&Copy", copy_action, f.has_selection && !f.password),
        MenuRow::action("&Paste", paste_action, f.clipboard_text),
        MenuRow::action("&Delete", delete_action, f.has_selection),
        MenuRow::separator(),
        MenuRow::action("Select &all", select_all_action, f.has_text),
    };
}

EditMenuFacts edit_menu_facts(const FieldState& state, std::string_view text, bool password,
                              const std::optional<std::string>& clipboard) {
    const Selection s = selection_of(state, text);
    return EditMenuFacts{state.history.can_undo(TextState{std::string(text), state.range}), s.low < s.high, password,
                         clipboard.has_value() && !clipboard->empty(), !text.empty()};
}

bool apply_edit_action(EditAction action, std::string& text, FieldState& state, bool multi_line,
                       const std::optional<std::string>& clipboard) {
    const Selection s = selection_of(state, text);
    const std::size_t lo = byte_offset(text, s.low);
    const std::size_t hi = byte_offset(text, s.high);
    state.group = TypingGroup::none;
    switch (action) {
        case undo_action: {
            auto back = state.history.undo(TextState{text, state.range});
            if (!back) return false;
            text = back->text;
            state.range = back->range;
            return true;
        }
        case cut_action:
            copy_to_clipboard(std::string_view(text).substr(lo, hi - lo));
            state.history.record(TextState{text, state.range});
            text.erase(lo, hi - lo);
            state.range = CursorRange::at(s.low);
            return true;
        case copy_action:
            copy_to_clipboard(std::string_view(text).substr(lo, hi - lo));
            state.range = CursorRange{s.high, s.low, false, std::nullopt};
            return true;
        case paste_action: {
            const std::string pasted = multi_line ? multi_line_paste(clipboard.value_or(""))
                                                  : single_line_paste(clipboard.value_or(""));
            state.history.record(TextState{text, state.range});
            text.replace(lo, hi - lo, pasted);
            state.range = CursorRange::at(s.low + scalar_count(pasted));
            return true;
        }
        case delete_action:
            state.history.record(TextState{text, state.range});
            text.erase(lo, hi - lo);
            state.range = CursorRange::at(s.low);
            return true;
        case select_all_action:
            state.range = CursorRange{s.count, 0, false, std::nullopt};
            return true;
    }
    return false;
}

std::string edit_menu_name(UiId field) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(field));
    return std::string("edit-") + digits;
}

void open_edit_menu(WidgetUi& ui, UiId field, memory::Point at) {
    memory::open_edit_menu(ui.store(), field, memory::PairValue{at.x, at.y}, memory::Ticket{clipboard_request()});
    ui.request_frame_after(0);
}

bool edit_menu_open(WidgetUi& ui, UiId field) { return ui.store().get<memory::PairValue>(menu_id(field)).has_value(); }

void right_click_selection(WidgetUi& ui, UiId field, const EditResponse& response, const FieldLine& line) {
    const memory::ui_input::SecondaryPress press = memory::ui_input::secondary_press(ui);
    if (!press.pressed || !press.down_or_released || !response.pointer || !memory::contains(response.rect, *response.pointer))
        return;
    const auto state = stored_field(ui.store(), field);
    if (!state) return;
    const float x = response.pointer->x - line.left;
    const std::size_t count = line.first + line.carets.count();
    const std::optional<CursorRange> saved = state->range ? std::optional(state->range->limited(count)) : std::nullopt;
    const auto under = line.carets.char_at(x);
    const bool inside = saved && under && line.first + *under >= saved->low() && line.first + *under < saved->high();
    if (inside) return;
    const CursorRange collapsed = CursorRange::at(line.first + line.carets.hit(x));
    if (state->range == collapsed) return;
    state->range = collapsed;
    state->caret_moved_at = ui.now();
    // The selection the menu acts on is shown in the next frame, asked for
    // now. (Running this pass again would apply its typing twice.)
    ui.request_frame_after(0);
}

MenuKeysHeldBack::MenuKeysHeldBack(WidgetUi& ui, UiId field) : MenuKeysHeldBack(ui, edit_menu_open(ui, field)) {}

MenuKeysHeldBack::MenuKeysHeldBack(WidgetUi& ui, bool hold) : ui_(ui) {
    if (!hold) return;
    auto& events = ui.input().events;
    const auto is_key = [](const host::WindowEvent& event) {
        return std::holds_alternative<host::KeyEvent>(event) || std::holds_alternative<host::TextEvent>(event);
    };
    for (const host::WindowEvent& event : events)
        if (is_key(event)) held_.push_back(event);
    std::erase_if(events, is_key);
}

MenuKeysHeldBack::~MenuKeysHeldBack() {
    auto& events = ui_.input().events;
    events.insert(events.end(), held_.begin(), held_.end());
}

void edit_menu(WidgetUi& ui, UiId field, const EditResponse& response, const Rect& box, std::string& text,
               bool password, bool multi_line) {
    if (!edit_menu_open(ui, field)) {
        if (const auto at = memory::ui_input::secondary_click_inside(ui, box)) {
            if (!memory::ui_memory::has_focus(field)) memory::ui_memory::request_focus(ui, field);
            open_edit_menu(ui, field, *at);
        } else if (response.focused && memory::ui_input::context_menu_keys_in(ui.input())) {
            open_edit_menu(ui, field, memory::Point{box.x0, box.y1});
        }
    }
    const auto at = ui.store().get<memory::PairValue>(menu_id(field));
    if (!at) return;
    const auto state = field_or_fresh(ui.store(), field);
    const auto ticket = ui.store().get<memory::Ticket>(ticket_id(field));
    const std::optional<std::string> clipboard =
        paste_offer(ticket ? std::optional<std::uint64_t>(ticket->value) : std::nullopt);
    const std::vector<MenuRow> rows = edit_menu_rows(edit_menu_facts(*state, text, password, clipboard));
    const PopupOutcome outcome = show_field_popup(ui, edit_menu_name(field), memory::Point{at->x, at->y}, rows);
    if (outcome.kind == PopupOutcome::Kind::open) return;
    memory::close_edit_menu(ui.store(), field);
    if (outcome.kind == PopupOutcome::Kind::closed) return;
    if (!apply_edit_action(static_cast<EditAction>(outcome.chosen), text, *state, multi_line, clipboard)) return;
    state->range = state->range ? std::optional(state->range->limited(scalar_count(text))) : std::nullopt;
    state->caret_moved_at = ui.now();
    memory::ui_memory::request_focus(ui, field);
}

}  // namespace harvel::ui::edit
