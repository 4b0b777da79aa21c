/*
 * Reading a selection does not create state for a field that has none, while select-all does; the
 * returned shared_ptr lets callers change the stored state in place.
 */
#include "ui/edit/field/field_state.h"

#include "ui/edit/field/text_units.h"

namespace harvel::ui::edit {

std::shared_ptr<FieldState> stored_field(UiStore& store, UiId field) { return store.get_shared<FieldState>(field); }

std::shared_ptr<FieldState> field_or_fresh(UiStore& store, UiId field) {
    return store.get_or_create_shared<FieldState>(field);
}

std::optional<CursorRange> saved_selection(UiStore& store, UiId field) {
    const auto state = stored_field(store, field);
    return state ? state->range : std::nullopt;
}

void select_all_text(UiStore& store, UiId field, std::string_view text) {
    const auto state = field_or_fresh(store, field);
    // Counts scalar values, not bytes: "é" ends at 1, not 2.
    state->range = CursorRange{scalar_count(text), 0, false, std::nullopt};
}

}  // namespace harvel::ui::edit
