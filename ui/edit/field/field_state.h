#pragma once
// What a text field keeps between frames under its id in the window
// memory: its cursor range, its undo history, how far its text is
// scrolled, when its caret last moved (the blink starts there) and the
// typing group the next keystroke may join. A field without a stored
// state has no caret yet; the edit menu and select-all make a fresh one.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "ui/edit/field/cursor_range.h"
#include "ui/edit/field/undo_history.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::edit {

using memory::UiId;
using memory::UiStore;

// Typed characters and single deletions join one undo step until a 1 s
// pause, a caret jump or another kind of change.
enum class TypingGroup : unsigned char { none, inserting, erasing };
inline constexpr double typing_pause = 1.0;  // seconds

struct FieldState {
    std::optional<CursorRange> range;
    UndoHistory history;
    float scroll = 0;  // points the text is moved towards its start
    double caret_moved_at = 0;
    TypingGroup group = TypingGroup::none;
    double group_time = 0;
    std::size_t group_caret = 0;
};

std::shared_ptr<FieldState> stored_field(UiStore& store, UiId field);
std::shared_ptr<FieldState> field_or_fresh(UiStore& store, UiId field);

// The cursor range as it stood before this frame's input, or none.
std::optional<CursorRange> saved_selection(UiStore& store, UiId field);
// Caret after the last character, anchor at the start.
void select_all_text(UiStore& store, UiId field, std::string_view text);

}  // namespace harvel::ui::edit
