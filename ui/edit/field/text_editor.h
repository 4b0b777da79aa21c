#pragma once
// The editing core of our text fields: stb_textedit maps caret moves,
// selections, deletions and insertions onto a text of Unicode scalar
// values, one row per line (a single-line field has one) or the rows a
// wrapping field gives. Word moves
// follow ICU's word breaks; rows measure their characters through the
// field's own layout. Undo is the field's history, not stb_textedit's.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ui/edit/field/cursor_range.h"

namespace harvel::ui::edit {

enum class EditKey : unsigned char {
    left, right, up, down, home, end, text_start, text_end, word_left, word_right,
    backspace, erase, word_backspace, word_erase, page_up, page_down,
};

struct EditBuffer {
    std::u32string text;
    bool multi_line = false;
    // Width in points of character `index` on its row.
    std::function<float(std::size_t)> char_width;
    float row_height = 13;
    int rows_per_page = 1;
    // The characters of the row starting at `start`, its line feed
    // included (a field that wraps its lines); without it rows end at
    // line feeds.
    std::function<std::size_t(std::size_t)> row_chars;
};

// `left` and `right` are logical: the caller swaps them for a line written
// right to left, so the caret moves the way the arrow points.
CursorRange apply_key(EditBuffer& buffer, const CursorRange& range, EditKey key, bool shift);
// Replaces the selection by `inserted` (newlines stay only in a multi-line
// buffer); the caret lands after it.
CursorRange insert_text(EditBuffer& buffer, const CursorRange& range, std::u32string_view inserted);
CursorRange delete_selection(EditBuffer& buffer, const CursorRange& range);

}  // namespace harvel::ui::edit
