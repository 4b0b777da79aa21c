/*
 * Extends a stored prefix with a frame's typed text and looks for the next row that starts with
 * it. type_ahead is the part with state: it reads the input and the clock, fetches the record from
 * the window's store, hands both to type_ahead_step and writes the new record back.
 * type_ahead_step touches no window, so its result depends only on its arguments.
 */
#include "ui/table/type_ahead.h"

#include "engine/naming/unicode_text.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::table {
namespace {

// A table's typed text without control characters; empty when what is left
// is white space only.
std::string table_text(std::string_view typed) {
    std::string kept;
    // Noted while copying, so that blanks next to letters are kept: " r" stays " r", while two
    // spaces give an empty string.
    bool only_blank = true;
    for (std::size_t pos = 0; pos < typed.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(typed, pos);
        pos += c.size;
        if (engine::is_control_char(c.value)) continue;
        if (!engine::is_white_space(c.value)) only_blank = false;
        engine::append_utf8(kept, c.value);
    }
    return only_blank ? std::string{} : kept;
}

// The one character every character of the prefix is, when there is one.
std::optional<std::string_view> repeated_character(std::string_view prefix) {
    if (prefix.empty()) return std::nullopt;
    const std::size_t first = engine::utf8_char_at(prefix, 0).size;
    const std::string_view c = prefix.substr(0, first);
    // Compares slices as long as the first character: "bb" gives "b", "be" gives none, and a
    // single "b" counts as repeated. The result points into the prefix, which must outlive it.
    for (std::size_t pos = first; pos < prefix.size(); pos += first) {
        if (prefix.substr(pos, first) != c) return std::nullopt;
    }
    return c;
}

}  // namespace

TypeAheadStep type_ahead_step(const std::optional<memory::TypedRecord>& stored, std::string_view typed, double now,
                              std::uint64_t rows, std::optional<std::uint64_t> current, const RowText& row_text,
                              TypedBy by) {
    const std::string text = by == TypedBy::table ? table_text(typed) : std::string(typed);
    // Zero rows must leave here, since the start is later taken modulo the row count.
    if (text.empty() || rows == 0) return {};

    memory::TypedRecord record = stored.value_or(memory::TypedRecord{});
    if (now - record.time > 1.0) record.prefix.clear();
    // Comes after the pause check, so a space typed after an expired "be" also counts as a lone
    // one.
    if (by == TypedBy::list && text == " " && record.prefix.empty()) return {};
    record.prefix += engine::unicode_lower(text);
    record.time = now;

    TypeAheadStep step{.record = record, .found = std::nullopt};
    // This view points into the local record, which must not change from here on; the step holds
    // its own copy.
    std::string_view wanted = record.prefix;
    std::uint64_t start = current.value_or(0);
    if (const auto single = repeated_character(record.prefix)) {
        wanted = *single;
        // One letter starts after the current row so that repeating it moves on. A longer prefix
        // starts at the row itself, so "bl" stays on "blue".
        start = current ? *current + 1 : 0;
    }
    // A choice past the end (rows removed since) still starts in range.
    start %= rows;
    // Visits each row at most once, the starting row first, and wraps past the end.
    for (std::uint64_t i = 0; i < rows; ++i) {
        const std::uint64_t row = (start + i) % rows;
        if (engine::unicode_lower(row_text(row)).starts_with(wanted)) {
            step.found = row;
            break;
        }
    }
    return step;
}

memory::UiId table_typed_id(const memory::WidgetUi& ui, std::string_view id_source) {
    return memory::with_part(memory::pair_id("row-list-typed", ui.window_key()), id_source);
}

memory::UiId combo_typed_id(memory::UiId combo) { return memory::child_id(combo, "typed"); }

std::optional<std::uint64_t> type_ahead(memory::WidgetUi& ui, memory::UiId record_id, std::uint64_t rows,
                                        std::optional<std::uint64_t> current, const RowText& row_text, TypedBy by) {
    const std::string typed = memory::ui_input::typed_text(ui.input());
    if (typed.empty() || rows == 0) return std::nullopt;
    memory::UiStore& store = ui.store();
    const TypeAheadStep step = type_ahead_step(store.get<memory::TypedRecord>(record_id), typed,
                                               memory::ui_input::input_time(ui), rows, current, row_text, by);
    // Stored even when no row matched, so the next letter extends what was typed.
    if (step.record) store.put(record_id, *step.record);
    return step.found;
}

}  // namespace harvel::ui::table
