#pragma once
// Find-as-you-type: the one search every table and every combo box runs
// while it holds the keyboard focus. Typing the beginning of a row's text
// moves the choice to the next row that starts with it; one letter typed
// again and again steps through the rows that start with that letter; a
// pause of more than a second starts a new prefix. The search itself is a
// pure function of the stored prefix, the typed text and the rows, so the
// tables of cases run without a window; the wrappers below keep the prefix
// in window memory and read the frame's typed text and clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::table {

// The text row i is matched on (its name, its label through `tr`, ...).
using RowText = std::function<std::string(std::uint64_t row)>;

// Tables drop control characters from what was typed and ignore a frame of
// white space only (Space stays the table's key); a combo box takes the
// typed text as it comes. The download list keeps white space too, except a
// lone space typed while the prefix is empty, which stays its Space key.
enum class TypedBy { table, combo, list };

struct TypeAheadStep {
    // The record to keep; none when nothing was typed or there are no rows
    // (the stored prefix stays as it was).
    std::optional<memory::TypedRecord> record;
    // The row found; none when nothing matched (the choice stays).
    std::optional<std::uint64_t> found;
};

// One frame's search. `stored` is the record kept so far (none: empty prefix
// at time 0), `now` the input clock in seconds, `current` the selected row
// (none: the search starts at row 0).
TypeAheadStep type_ahead_step(const std::optional<memory::TypedRecord>& stored, std::string_view typed, double now,
                              std::uint64_t rows, std::optional<std::uint64_t> current, const RowText& row_text,
                              TypedBy by);

// The id a table's prefix is kept under: the window, "row-list-typed" and
// the table's id source.
memory::UiId table_typed_id(const memory::WidgetUi& ui, std::string_view id_source);
// The id a combo box's prefix is kept under: its id and "typed".
memory::UiId combo_typed_id(memory::UiId combo);

// The frame's search under `record_id`: reads the typed text (none while
// Ctrl or Alt is held) and the input time, keeps the new prefix and gives
// the row found.
std::optional<std::uint64_t> type_ahead(memory::WidgetUi& ui, memory::UiId record_id, std::uint64_t rows,
                                        std::optional<std::uint64_t> current, const RowText& row_text, TypedBy by);

}  // namespace harvel::ui::table
