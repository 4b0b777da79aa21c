// stb_textedit is compiled here alone, over `EditBuffer`.

#include "ui/edit/field/text_editor.h"

#include <algorithm>
#include <cstring>

#include "ui/edit/field/word_breaks.h"

namespace harvel::ui::edit {
namespace stb {

using Buffer = EditBuffer;

int length(const Buffer* b) { return static_cast<int>(b->text.size()); }
char32_t char_at(const Buffer* b, int i) { return b->text[static_cast<std::size_t>(i)]; }
// `row_start` and `i` add up to an index into the whole text, which is what `char_width` takes.
// The -1 is a marker, not a width: stb_textedit compares it with STB_TEXTEDIT_GETWIDTH_NEWLINE to
// stop at a row's end in up and down moves, so the two must stay equal.
float width(const Buffer* b, int row_start, int i) {
    const auto at = static_cast<std::size_t>(row_start + i);
    if (b->text[at] == U'\n') return -1.0f;
    return b->char_width ? b->char_width(at) : 0.0f;
}
void delete_chars(Buffer* b, int at, int n) {
    b->text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
}
// A true result tells stb_textedit the text went in; only then does it move the cursor past it.
bool insert_chars(Buffer* b, int at, const char32_t* chars, int n) {
    b->text.insert(static_cast<std::size_t>(at), chars, static_cast<std::size_t>(n));
    return true;
}
int word_left(Buffer* b, int at) {
    return static_cast<int>(previous_word_start(b->text, static_cast<std::size_t>(at)));
}
int word_right(Buffer* b, int at) { return static_cast<int>(next_word_start(b->text, static_cast<std::size_t>(at))); }

// One row from `start` to its newline (kept in the row); the row type is
// stb_textedit's own, named only once its header is in.
template <class Row>
void layout_row(Row* row, Buffer* b, int start) {
    const int n = length(b);
    int end = start;
    float x = 0;
    if (b->row_chars) {
        const auto chars = static_cast<int>(b->row_chars(static_cast<std::size_t>(start)));
        // A row takes at least one character while text remains, since stb_textedit steps from row
        // to row by `num_chars` and a zero would stop it advancing. The newline is skipped in the
        // sum because its -1 would shorten the row.
        const int stop = std::min(start + std::max(chars, 1), n);
        for (; end < stop; ++end)
            if (b->text[static_cast<std::size_t>(end)] != U'\n') x += width(b, start, end - start);
    } else {
        while (end < n && b->text[static_cast<std::size_t>(end)] != U'\n') {
            x += width(b, start, end - start);
            ++end;
        }
        // For "ab\ncd" the row from 0 counts 3 characters but is only as wide as "ab"; the row
        // from 3 counts 2 and ends with the text.
        if (end < n) ++end;  // the newline belongs to its row
    }
    row->x0 = 0;
    row->x1 = x;
    row->baseline_y_delta = b->row_height;
    row->ymin = 0;
    row->ymax = b->row_height;
    row->num_chars = end - start;
}

}  // namespace stb
}  // namespace harvel::ui::edit

// These macros must stand before the implementation include below, which expands them into the
// library's own code.
#define STB_TEXTEDIT_CHARTYPE char32_t
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_STRING harvel::ui::edit::stb::Buffer
#define STB_TEXTEDIT_STRINGLEN(obj) harvel::ui::edit::stb::length(obj)
#define STB_TEXTEDIT_GETCHAR(obj, i) harvel::ui::edit::stb::char_at(obj, i)
#define STB_TEXTEDIT_GETWIDTH(obj, n, i) harvel::ui::edit::stb::width(obj, n, i)
#define STB_TEXTEDIT_GETWIDTH_NEWLINE (-1.0f)
#define STB_TEXTEDIT_NEWLINE U'\n'
// A negative result means no key code is ever typed as text; characters enter through insert_text
// alone.
#define STB_TEXTEDIT_KEYTOTEXT(k) (-1)
#define STB_TEXTEDIT_DELETECHARS(obj, i, n) harvel::ui::edit::stb::delete_chars(obj, i, n)
#define STB_TEXTEDIT_INSERTCHARS(obj, i, c, n) harvel::ui::edit::stb::insert_chars(obj, i, c, n)
#define STB_TEXTEDIT_MOVEWORDLEFT(obj, i) harvel::ui::edit::stb::word_left(obj, i)
#define STB_TEXTEDIT_MOVEWORDRIGHT(obj, i) harvel::ui::edit::stb::word_right(obj, i)
// Shift is or-ed onto the key codes, so its bit must be one that none of them uses.
#define STB_TEXTEDIT_K_SHIFT 0x400000
#define STB_TEXTEDIT_K_LEFT 0x200001
#define STB_TEXTEDIT_K_RIGHT 0x200002
#define STB_TEXTEDIT_K_UP 0x200003
#define STB_TEXTEDIT_K_DOWN 0x200004
#define STB_TEXTEDIT_K_LINESTART 0x200005
#define STB_TEXTEDIT_K_LINEEND 0x200006
#define STB_TEXTEDIT_K_TEXTSTART 0x200007
#define STB_TEXTEDIT_K_TEXTEND 0x200008
#define STB_TEXTEDIT_K_DELETE 0x200009
#define STB_TEXTEDIT_K_BACKSPACE 0x20000A
// The library's key switch needs codes for undo and redo, but stb_key returns neither.
#define STB_TEXTEDIT_K_UNDO 0x20000B
#define STB_TEXTEDIT_K_REDO 0x20000C
#define STB_TEXTEDIT_K_WORDLEFT 0x20000D
#define STB_TEXTEDIT_K_WORDRIGHT 0x20000E
#define STB_TEXTEDIT_K_PGUP 0x20000F
#define STB_TEXTEDIT_K_PGDOWN 0x200010
#define STB_TEXTEDIT_LAYOUTROW(row, obj, n) harvel::ui::edit::stb::layout_row(row, obj, n)


#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#define STB_TEXTEDIT_IMPLEMENTATION
#include <stb/stb_textedit.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace harvel::ui::edit {
namespace {

// Builds a new library state for each edit, so nothing outlives the call except what range_of
// carries back, and the library's own undo records are dropped with it. Initializing comes first
// because it resets the cursor, selection and page size set below it.
STB_TexteditState state_of(const EditBuffer& buffer, const CursorRange& range) {
    STB_TexteditState state;
    // In single-line mode the library treats up and down as left and right.
    stb_textedit_initialize_state(&state, buffer.multi_line ? 0 : 1);
    const CursorRange r = range.limited(buffer.text.size());
    state.cursor = static_cast<int>(r.caret);
    state.select_start = static_cast<int>(r.empty() ? r.caret : r.anchor);
    state.select_end = static_cast<int>(r.caret);
    // The horizontal position lets a run of up and down moves pass a short row and return to its
    // old column; it has to travel in the range because the state does not last.
    state.has_preferred_x = r.horizontal ? 1 : 0;
    state.preferred_x = r.horizontal.value_or(0);
    state.row_count_per_page = buffer.rows_per_page;
    return state;
}

CursorRange range_of(const STB_TexteditState& state) {
    CursorRange range;
    range.caret = static_cast<std::size_t>(state.cursor);
    // The caret is one end of the selection and the anchor is the other. Shift+Right from 2 gives
    // start 2, end 3 and cursor 3, so the caret is 3 and the anchor 2.
    if (state.select_start != state.select_end)
        range.anchor = static_cast<std::size_t>(state.cursor == state.select_end ? state.select_start : state.select_end);
    else
        range.anchor = range.caret;
    if (state.has_preferred_x) range.horizontal = state.preferred_x;
    return range;
}

int stb_key(EditKey key) {
    switch (key) {
        case EditKey::left: return STB_TEXTEDIT_K_LEFT;
        case EditKey::right: return STB_TEXTEDIT_K_RIGHT;
        case EditKey::up: return STB_TEXTEDIT_K_UP;
        case EditKey::down: return STB_TEXTEDIT_K_DOWN;
        case EditKey::home: return STB_TEXTEDIT_K_LINESTART;
        case EditKey::end: return STB_TEXTEDIT_K_LINEEND;
        case EditKey::text_start: return STB_TEXTEDIT_K_TEXTSTART;
        case EditKey::text_end: return STB_TEXTEDIT_K_TEXTEND;
        case EditKey::word_left: return STB_TEXTEDIT_K_WORDLEFT;
        case EditKey::word_right: return STB_TEXTEDIT_K_WORDRIGHT;
        // The word deletions share the plain codes because apply_key has already selected the word
        // by then.
        case EditKey::backspace: case EditKey::word_backspace: return STB_TEXTEDIT_K_BACKSPACE;
        case EditKey::erase: case EditKey::word_erase: return STB_TEXTEDIT_K_DELETE;
        case EditKey::page_up: return STB_TEXTEDIT_K_PGUP;
        case EditKey::page_down: return STB_TEXTEDIT_K_PGDOWN;
    }
    // Reached only by a value outside the enum, as the switch covers each key.
    return STB_TEXTEDIT_K_LEFT;
}

}  // namespace

// Runs one key through a temporary library state, changing `buffer` in place and returning the new
// range. Without Shift, left or right on a selection drops it and puts the caret at that edge.
CursorRange apply_key(EditBuffer& buffer, const CursorRange& range, EditKey key, bool shift) {
    STB_TexteditState state = state_of(buffer, range);
    // A word deletion selects to the word's edge first, then deletes.
    if ((key == EditKey::word_backspace || key == EditKey::word_erase) && state.select_start == state.select_end) {
        // In "one two" with the caret at 7, word_backspace first selects 4 to 7, then the
        // backspace below removes "two" and leaves the caret at 4. An existing selection skips
        // this step, so only the selected text goes.
        const int reach = key == EditKey::word_backspace ? STB_TEXTEDIT_K_WORDLEFT : STB_TEXTEDIT_K_WORDRIGHT;
        stb_textedit_key(&buffer, &state, reach | STB_TEXTEDIT_K_SHIFT);
    }
    const int code = stb_key(key);
    // Shift extends moves only; with a deletion it is ignored.
    const bool deletes = code == STB_TEXTEDIT_K_BACKSPACE || code == STB_TEXTEDIT_K_DELETE;
    stb_textedit_key(&buffer, &state, shift && !deletes ? code | STB_TEXTEDIT_K_SHIFT : code);
    return range_of(state);
}

// Line breaks are filtered before the paste, so "a\nb" enters a single-line buffer as "ab". The
// paste removes the selection first, even when nothing is left to insert.
CursorRange insert_text(EditBuffer& buffer, const CursorRange& range, std::u32string_view inserted) {
    std::u32string kept;
    kept.reserve(inserted.size());
    for (const char32_t c : inserted)
        if (buffer.multi_line || (c != U'\n' && c != U'\r')) kept.push_back(c);
    STB_TexteditState state = state_of(buffer, range);
    stb_textedit_paste(&buffer, &state, kept.data(), static_cast<int>(kept.size()));
    CursorRange out = range_of(state);
    out.anchor = out.caret;
    return out;
}

// With an empty range the text stays as it is and the caret comes back limited to the text's
// length.
CursorRange delete_selection(EditBuffer& buffer, const CursorRange& range) {
    STB_TexteditState state = state_of(buffer, range);
    stb_textedit_cut(&buffer, &state);
    return range_of(state);
}

}  // namespace harvel::ui::edit
