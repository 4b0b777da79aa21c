#include "ui/main/menus/popup_menu.h"

#include <limits>

#include "i18n/ui_locale.h"
#include "ui/main/menus/menu_mirror.h"
#include "ui/main/menus/menu_window.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/input/window_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::chrome {

namespace {

using memory::UiId;

constexpr std::size_t first_entry_request = std::numeric_limits<std::size_t>::max();

// The owner's key presses without Ctrl, in order, then those its level
// windows forwarded; taken from the input so no other widget sees them.
std::vector<MenuKey> take_keys(memory::WidgetUi& ui, UiId popup) {
    std::vector<MenuKey> keys;
    auto& events = ui.input().events;
    for (const host::WindowEvent& event : events) {
        if (const auto* key = std::get_if<host::KeyEvent>(&event); key && key->pressed && !key->modifiers.ctrl) {
            keys.push_back(MenuKey{.key = key->key, .name = key->name});
        }
    }
    if (auto forwarded = ui.store().take<memory::KeyList>(memory::child_id(popup, "window-keys"))) {
        for (std::uint8_t code : forwarded->keys) {
            const auto key = static_cast<host::Key>(code);
            keys.push_back(MenuKey{.key = key, .name = key_character(key)});
        }
    }
    if (!keys.empty()) {
        std::erase_if(events, [](const host::WindowEvent& event) {
            if (const auto* key = std::get_if<host::KeyEvent>(&event)) return !key->modifiers.ctrl;
            return std::holds_alternative<host::TextEvent>(event);
        });
    }
    return keys;
}

// Escape that ends the menu gives the keyboard back to the widget that had it.
void restore_focus(memory::WidgetUi& ui, UiId popup, bool escape) {
    const auto opener = ui.store().take<memory::WidgetId>(memory::child_id(popup, "opener"));
    if (opener && escape && memory::ui_memory::nothing_focused()) memory::ui_memory::request_focus(ui, opener->value);
}

PopupAnswer end_with(memory::WidgetUi& ui, UiId popup, PopupAnswer answer, bool escape,
                     std::optional<memory::PairValue> dismissed_at = std::nullopt) {
    memory::close_popup(ui.store(), popup, dismissed_at, ui.window_key());
    restore_focus(ui, popup, escape);
    ui.request_frame_after(0);
    return answer;
}

bool inside(const widgets::Rect& rect, widgets::Point point) {
    return point.x >= rect.x0 && point.x < rect.x1 && point.y >= rect.y0 && point.y < rect.y1;
}

void mirror_levels(memory::WidgetUi& ui, std::string_view name, UiId popup, const MenuLevel& top,
                   const MenuKeyState& keys, float anchor_x, float anchor_y, float origin_x, float origin_y) {
    const widgets::Rect placed = top_level_rect(ui, top, anchor_x, anchor_y);
    const widgets::Rect rect{placed.x0 - origin_x, placed.y0 - origin_y, placed.x1 - origin_x, placed.y1 - origin_y};
    const MirrorNodes nodes = menu_mirror(ui, name, std::nullopt, false, rect, top, keys.lit, keys.open_sub);
    std::optional<UiId> lit = nodes.lit;
    const auto sub_rect = ui.store().get<memory::Rectangle>(memory::child_id(popup, "sub-rect"));
    if (keys.open_sub && *keys.open_sub < top.size() && top[*keys.open_sub].kind == MenuItemKind::submenu &&
        sub_rect) {
        const widgets::Rect sub{sub_rect->left - origin_x, sub_rect->top - origin_y, sub_rect->right - origin_x,
                                sub_rect->bottom - origin_y};
        const MirrorNodes inner =
            menu_mirror(ui, name, nodes.open_sub, true, sub, top[*keys.open_sub].rows, keys.sub_lit, std::nullopt);
        if (keys.sub_lit && inner.lit) lit = inner.lit;
    }
    const UiId lit_id = memory::pair_id("menu-lit-item", ui.window_key());
    if (lit) {
        ui.store().put(lit_id, memory::WidgetId{*lit});
        // The reader's focus follows the lit row while the keyboard drives the menu.
        memory::ui_access::active_descendant(ui, menu_mirror_node_id(name, false), *lit);
    } else {
        ui.store().remove<memory::WidgetId>(lit_id);
    }
}

}  // namespace

PopupAnswer popup_frame(memory::WidgetUi& ui, std::string_view name, float x, float y, const MenuLevel& top) {
    memory::UiStore& store = ui.store();
    const UiId popup = memory::popup_state_id(name);
    const UiId kb_id = memory::child_id(popup, "kb");
    if (const auto focused = memory::ui_memory::focused_id()) {
        store.put(memory::child_id(popup, "opener"), memory::WidgetId{*focused});
    }

    const std::vector<MenuKey> keys = take_keys(ui, popup);
    std::optional<memory::MenuKeys> kb = store.get<memory::MenuKeys>(kb_id);
    if (kb && kb->first == first_entry_request) {
        kb->first = next_selectable(top, std::nullopt, 1);
        store.put(kb_id, *kb);
    }
    if (kb && kb->second == first_entry_request) {
        const auto open = store.get<memory::Index>(popup);
        const bool valid = open && open->value < top.size() && top[open->value].kind == MenuItemKind::submenu;
        kb->second = valid ? next_selectable(top[open->value].rows, std::nullopt, 1) : std::nullopt;
        store.put(kb_id, *kb);
    }
    MenuKeyState state{.lit = kb ? kb->first : std::nullopt, .sub_lit = kb ? kb->second : std::nullopt,
                       .open_sub = std::nullopt};
    if (const auto stored = store.get<memory::Index>(popup)) state.open_sub = stored->value;
    const MenuKeyResult handled = apply_menu_keys(top, state, keys, i18n::ui_is_rtl());
    if (kb || !keys.empty()) {
        memory::set_popup_state(store, popup, memory::MenuKeys{state.lit, state.sub_lit}, state.open_sub);
    }
    if (handled.end != MenuEnd::open) {
        return end_with(ui, popup, PopupAnswer{handled.end, handled.direction, handled.chosen}, handled.escape);
    }
    if (!keys.empty()) ui.request_frame_after(0);

    const float origin_x = ui.window().placed ? ui.window().screen_x : 0;
    const float origin_y = ui.window().placed ? ui.window().screen_y : 0;
    const float anchor_x = x + origin_x;
    const float anchor_y = y + origin_y;
    const UiId window_focus = memory::child_id(popup, "window-focus");
    store.put(window_focus, memory::Flag{false});

    LevelRun run{.name = name, .popup = popup, .chosen = std::nullopt, .fallback_rects = {}};
    menu_window(ui, run, anchor_x, anchor_y, MenuAnchor{}, top, 0);

    // The levels may have moved the highlight or opened a submenu.
    kb = store.get<memory::MenuKeys>(kb_id);
    if (kb && kb->first && *kb->first != first_entry_request) {
        MenuKeyState now{.lit = kb->first, .sub_lit = kb->second, .open_sub = std::nullopt};
        if (const auto stored = store.get<memory::Index>(popup)) now.open_sub = stored->value;
        mirror_levels(ui, name, popup, top, now, anchor_x, anchor_y, origin_x, origin_y);
    }
    if (run.chosen) return end_with(ui, popup, PopupAnswer{MenuEnd::chosen, 0, *run.chosen}, false);

    const bool has_focus = ui.window_focused() || store.get<memory::Flag>(window_focus).value_or(memory::Flag{}).value;
    const bool foreign = !has_focus && memory::ui_input::foreign_front();
    const memory::ShowAnswer shown =
        memory::popup_showing(store, popup, ui.window().frame_number, ui.now(), has_focus, foreign);
    if (shown.kind == memory::ShowAnswer::Kind::wait) ui.request_frame_after(shown.remaining);
    if (shown.first_frame) return {};
    // Presses on a level drawn in this window are the level's own.
    const auto press = memory::ui_input::press_position(ui);
    bool pressed_outside = memory::ui_input::pointer_pressed(ui);
    if (press) {
        for (const widgets::Rect& rect : run.fallback_rects)
            if (inside(rect, *press)) pressed_outside = false;
    }
    if (shown.kind == memory::ShowAnswer::Kind::close || pressed_outside) {
        std::optional<memory::PairValue> at;
        if (press) at = memory::PairValue{press->x, press->y};
        return end_with(ui, popup, PopupAnswer{MenuEnd::dismissed, 0, {}}, false, at);
    }
    return {};
}

void open_popup_by_keyboard(memory::WidgetUi& ui, std::string_view name) {
    memory::open_popup_by_keyboard(ui.store(), memory::popup_state_id(name), std::nullopt);
}

void open_popup_at_entry(memory::WidgetUi& ui, std::string_view name, std::size_t entry) {
    // The submenu's first row is lit on the next frame, when its rows are known.
    memory::UiStore& store = ui.store();
    memory::put_keyboard_cues(store);
    const UiId popup = memory::popup_state_id(name);
    store.put(popup, memory::Index{entry});
    store.put(memory::child_id(popup, "kb"), memory::MenuKeys{entry, first_entry_request});
}

bool opener_click_dropped(memory::WidgetUi& ui, const widgets::Rect& opener, bool clicked) {
    const UiId id = memory::pair_id("popup-dismissed-at", ui.window_key());
    const auto at = ui.store().get<memory::PairValue>(id);
    if (!at) return false;
    if (clicked && inside(opener, widgets::Point{at->x, at->y})) {
        ui.store().remove<memory::PairValue>(id);
        return true;
    }
    if (!memory::ui_input::button_down_or_released(ui)) ui.store().remove<memory::PairValue>(id);
    return false;
}

}  // namespace harvel::ui::chrome
