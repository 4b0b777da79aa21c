#pragma once
// The per-kind forms of the store under the names the windows use, each
// the store's own operation for one kind (and, for "grow", its pair id).

#include <optional>
#include <string_view>

#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::memory::ui_state {

inline std::optional<bool> get_flag(UiId id) {
    const auto flag = ui_store().get<Flag>(id);
    return flag ? std::optional<bool>(flag->value) : std::nullopt;
}
// Absent is false.
inline bool get_bool(UiId id) { return get_flag(id).value_or(false); }
inline void put_bool(UiId id, bool value) { ui_store().put(id, Flag{value}); }
inline void put_open_flag(UiId id, bool open) { put_bool(id, open); }

inline std::optional<PairValue> get_vec2(UiId id) { return ui_store().get<PairValue>(id); }
inline void put_vec2(UiId id, PairValue value) { ui_store().put(id, value); }
inline void remove_vec2(UiId id) { ui_store().remove<PairValue>(id); }

inline std::optional<Position> get_dialog_pos(UiId id) { return ui_store().get<Position>(id); }
inline void put_dialog_pos(UiId id, Position position) { ui_store().put(id, position); }

inline std::optional<float> get_scroll_offset(UiId id) {
    const auto number = ui_store().get<Number>(id);
    return number ? std::optional<float>(number->value) : std::nullopt;
}
inline void put_scroll_offset(UiId id, float offset) { ui_store().put(id, Number{offset}); }
// The extra height asked for under ("grow", key); absent is 0.
inline float get_grow(std::string_view key) {
    const auto number = ui_store().get<Number>(pair_id("grow", key));
    return number ? number->value : 0.0f;
}

inline std::optional<std::size_t> get_menu_value(UiId id) {
    const auto index = ui_store().get<Index>(id);
    return index ? std::optional<std::size_t>(index->value) : std::nullopt;
}
inline void put_menu_value(UiId id, std::size_t index) { ui_store().put(id, Index{index}); }

inline void remove_u64(UiId id) { ui_store().remove<Time>(id); }
inline void put_keyboard_cues() { memory::put_keyboard_cues(ui_store()); }
inline void put_hwnd(UiId dialog, Position framed, WindowHandle handle) {
    record_dialog_window(ui_store(), dialog, framed, handle);
}

}  // namespace harvel::ui::memory::ui_state
