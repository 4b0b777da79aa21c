#pragma once
// Our own text-edit field: the caller's UTF-8 text edited in place, laid
// out and painted by our text engine (shaped, bidi-ordered, mirrored
// alignment), with a caret that blinks every half second while it has the
// focus (a repaint is asked for only then), a selection made by pointer
// or keys, word moves, typing grouped into undo steps, the clipboard's
// copy, cut and paste events, and password masking (one U+2022 per
// character, copy and cut off). Everything it keeps lives in the window
// memory under its id (`field_state.h`), so a new id starts afresh.

#include <cstddef>
#include <optional>
#include <string>

#include "ui/edit/field/caret_layout.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/text_engine.h"
#include "ui/theme/colour.h"

namespace harvel::ui::edit {

using memory::Rect;
using memory::UiId;
using memory::WidgetUi;

// What a field did this frame: its area's interaction, and whether the
// text changed (the caller reads it then, or when the focus goes).
struct EditResponse : memory::Response {
    bool changed = false;
};

struct TextFieldOptions {
    text::Font font;
    theme::Colour colour = 0;
    bool enabled = true;
    bool password = false;
    bool multi_line = false;
    bool align_right = false;  // already resolved from start or end
    std::optional<std::string> accessible_name;
    // A path or an address: laid out left to right whatever letters it
    // holds, so its "/" stay between the names they part.
    bool left_to_right = false;
};

inline constexpr char32_t mask_glyph = U'\u2022';
inline constexpr double caret_blink = 0.5;  // seconds shown, then as long hidden

inline constexpr float field_row_height = 13;  // points per text row

// `row` is the one text row the field lays its line in (and senses
// pointer presses on); `clip` is where its painting may reach.
EditResponse text_field(WidgetUi& ui, UiId id, const Rect& row, const Rect& clip, std::string& text,
                        const TextFieldOptions& options);

// A field of several rows, `field_row_height` apart, seen through `view`:
// each line feed starts a row, and a line wider than the view wraps after
// its last space that fits (a longer word is cut). `offset` is how far the
// rows are scrolled up, in points from the text's top to the view's top.
// When a key or the pointer moves the caret, or the text changes, the
// offset is moved just enough to bring the caret's row into view.
struct RowScroll {
    float offset = 0;
    float content = 0;  // the rows' height, set by the field
};
EditResponse text_rows_field(WidgetUi& ui, UiId id, const Rect& view, const Rect& clip, std::string& text,
                             const TextFieldOptions& options, RowScroll& scroll);

// A press on the field (or its box) asks for the focus; the focus it
// brings in the next pass is the pointer's, which keeps the caret where
// the press put it instead of selecting all.
void note_pointer_focus(WidgetUi& ui, UiId field);
bool focus_came_by_pointer(WidgetUi& ui, UiId field);

// The text as the field shows it: masked in a password field.
std::string shown_text(std::string_view text, bool password);
// The paragraph's way: the first strong character's, else `fallback_rtl`.
bool text_is_rtl(std::string_view text, bool fallback_rtl);

// Where the field's line lies this frame (for the edit menu and tests):
// its characters' spans, the x of its left edge and, for a row of a
// several-row field, the index of the row's first character.
struct FieldLine {
    CaretLayout carets;
    float left = 0;
    std::size_t first = 0;
};
FieldLine field_line(WidgetUi& ui, UiId id, const Rect& row, std::string_view text, const TextFieldOptions& options);
// The row of a several-row field under the height `y`, scrolled by `offset`.
FieldLine field_row_at(WidgetUi& ui, UiId id, const Rect& view, std::string_view text,
                       const TextFieldOptions& options, float offset, float y);

}  // namespace harvel::ui::edit
