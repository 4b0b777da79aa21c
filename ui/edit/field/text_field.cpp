#include "ui/edit/field/text_field.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/edit/field/field_state.h"
#include "ui/edit/field/field_keys.h"
#include "ui/edit/field/text_editor.h"
#include "ui/edit/field/text_units.h"
#include "ui/edit/field/word_breaks.h"
#include "ui/host/render/glyph_textures.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::edit {
namespace {

using host::Key;

constexpr float row_height = field_row_height;
constexpr float baseline_drop = 11;  // the text is painted as a label at the row's top + 11

float line_left(const CaretLayout& carets, const Rect& row, float scroll, bool align_right) {
    const float width = carets.width();
    if (width <= row.width()) return std::round(align_right ? row.x1 - width : row.x0);
    return std::round(row.x0 - scroll);
}

// The scroll that keeps the caret inside the row.
float scroll_for_caret(const CaretLayout& carets, const Rect& row, float scroll, std::size_t caret) {
    const float room = row.width() - 1;
    const float over = carets.width() - room;
    if (over <= 0) return 0;
    const float x = carets.caret_x(caret);
    if (x - scroll < 0) scroll = x;
    if (x - scroll > room) scroll = x - room;
    return std::clamp(scroll, 0.0f, over);
}

// The line's glyphs at once (inside the field's clip); the painter's
// record notes the text as shown, when it is given.
void paint_line(WidgetUi& ui, const text::LaidOutLine& line, float left, float y, theme::Colour colour,
                const std::string* noted = nullptr) {
    std::vector<text::GlyphQuad> quads;
    const float top = text::text_top(y, line.first_baseline());
    ui.engine()->glyph_quads(line, left, top, colour, quads);
    widgets::draw_glyph_quads(ui.painter(), quads, host::glyph_page_texture);
    if (noted) ui.painter().note("text", Rect{left, top, left + line.width(), top + line.height()}, colour, *noted);
}

}  // namespace

void note_pointer_focus(WidgetUi& ui, UiId field) {
    ui.store().put(memory::child_id(field, "pointer-focus"), memory::FrameNumber{ui.pass()});
}

bool focus_came_by_pointer(WidgetUi& ui, UiId field) {
    const auto pressed = ui.store().get<memory::FrameNumber>(memory::child_id(field, "pointer-focus"));
    return pressed && ui.pass() - pressed->value <= 1;
}

std::string shown_text(std::string_view text, bool password) {
    if (!password) return std::string(text);
    return to_utf8(std::u32string(scalar_count(text), mask_glyph));
}

bool text_is_rtl(std::string_view text, bool fallback_rtl) {
    for (const char32_t c : to_scalars(text)) {
        const auto direction = u_charDirection(static_cast<UChar32>(c));
        if (direction == U_LEFT_TO_RIGHT) return false;
        if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
    }
    return fallback_rtl;
}

namespace {

// One row of the field's text, shaped on its own: a single-line field has
// one; a several-row field one per line feed (which belongs to no row).
struct ShapedRow {
    std::size_t first = 0;  // the row's first character in the whole text
    std::string shown;
    std::shared_ptr<const text::LaidOutLine> line;
    CaretLayout carets;
    bool rtl = false;
};

struct Shaped {
    std::vector<ShapedRow> rows;

    // The row a caret before character `index` stands in.
    std::size_t row_of(std::size_t index) const {
        std::size_t r = 0;
        while (r + 1 < rows.size() && rows[r + 1].first <= index) ++r;
        return r;
    }
    float height() const { return static_cast<float>(rows.size()) * row_height; }
    // Characters from `start` to the next row's first (a line feed included).
    std::size_t row_chars(std::size_t start) const {
        const std::size_t r = row_of(start);
        const std::size_t next =
            r + 1 < rows.size() ? rows[r + 1].first : rows.back().first + rows.back().carets.count();
        return next > start ? next - start : 1;
    }
};

ShapedRow shape_row(WidgetUi& ui, std::string shown, std::size_t first, const TextFieldOptions& options) {
    ShapedRow out;
    out.first = first;
    out.shown = std::move(shown);
    out.rtl = !options.left_to_right && text_is_rtl(out.shown, widgets::mirror_span().has_value());
    const std::size_t count = scalar_count(out.shown);
    if (ui.engine()) out.line = ui.engine()->layout(options.font, out.shown, out.rtl);
    if (out.line) out.carets = CaretLayout(*out.line, count, out.rtl);
    else out.carets = CaretLayout(std::vector<CharSpan>(count), 0, out.rtl);
    return out;
}

bool breaks_after(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Where a line too wide for `width` is cut into rows: each row's first
// character. A row ends after its last space that fits or, for a word
// wider than the row, after its last character that fits; spaces may
// hang past the edge, and every row holds at least one character.
std::vector<std::size_t> wrap_starts(std::u32string_view line, const CaretLayout& carets, float width) {
    std::vector<std::size_t> starts{0};
    std::optional<std::size_t> after_space;
    float used = 0;
    const auto span_width = [&](std::size_t i) { return carets.span(i).right - carets.span(i).left; };
    for (std::size_t i = 0; i < carets.count() && i < line.size(); ++i) {
        if (used + span_width(i) > width && i > starts.back() && !breaks_after(line[i])) {
            const std::size_t cut = after_space.value_or(i);
            starts.push_back(cut);
            after_space.reset();
            used = 0;
            for (std::size_t j = cut; j < i; ++j) used += span_width(j);
        }
        used += span_width(i);
        if (breaks_after(line[i])) after_space = i + 1;
    }
    return starts;
}

// The text's rows: one for a single-line field; one per line for a
// several-row field, and more where `wrap` gives lines a width to fit.
Shaped shape(WidgetUi& ui, std::string_view text, const TextFieldOptions& options,
             std::optional<float> wrap = std::nullopt) {
    Shaped out;
    const std::string shown = shown_text(text, options.password);
    if (!options.multi_line) {
        out.rows.push_back(shape_row(ui, shown, 0, options));
        return out;
    }
    const std::u32string scalars = to_scalars(shown);
    const std::u32string_view all(scalars);
    std::size_t first = 0;
    while (true) {
        const std::size_t end = std::min(scalars.find(U'\n', first), scalars.size());
        const std::u32string_view line = all.substr(first, end - first);
        ShapedRow whole = shape_row(ui, to_utf8(line), first, options);
        if (!wrap || whole.carets.width() <= *wrap) {
            out.rows.push_back(std::move(whole));
        } else {
            const std::vector<std::size_t> starts = wrap_starts(line, whole.carets, *wrap);
            for (std::size_t k = 0; k < starts.size(); ++k) {
                const std::size_t stop = k + 1 < starts.size() ? starts[k + 1] : line.size();
                out.rows.push_back(
                    shape_row(ui, to_utf8(line.substr(starts[k], stop - starts[k])), first + starts[k], options));
            }
        }
        if (end == scalars.size()) break;
        first = end + 1;
    }
    return out;
}

// Several rows wrap to the view, less the point a caret at a row's end takes.
std::optional<float> wrap_width(const Rect& view, const TextFieldOptions& options) {
    if (!options.multi_line) return std::nullopt;
    return std::max(view.width() - 1, 1.0f);
}

// The row under `y` of rows starting at `top`.
std::size_t row_under(const Shaped& shaped, float top, float y) {
    const float r = std::floor((y - top) / row_height);
    if (!(r > 0)) return 0;
    return std::min(static_cast<std::size_t>(r), shaped.rows.size() - 1);
}

float stored_scroll(WidgetUi& ui, UiId id) {
    const auto state = stored_field(ui.store(), id);
    return state ? state->scroll : 0.0f;
}

}  // namespace

FieldLine field_row_at(WidgetUi& ui, UiId id, const Rect& view, std::string_view text,
                       const TextFieldOptions& options, float offset, float y) {
    Shaped shaped = shape(ui, text, options, wrap_width(view, options));
    ShapedRow& row = shaped.rows[row_under(shaped, view.y0 - offset, y)];
    const float left = line_left(row.carets, view, stored_scroll(ui, id), options.align_right);
    return FieldLine{std::move(row.carets), left, row.first};
}

FieldLine field_line(WidgetUi& ui, UiId id, const Rect& row, std::string_view text, const TextFieldOptions& options) {
    return field_row_at(ui, id, row, text, options, 0, row.y0);
}

namespace {

// The pointer: a press places the caret (Shift extends), a double click
// takes the word, a drag extends from where the press began.
void pointer_edits(WidgetUi& ui, UiId id, const EditResponse& response, std::string_view text, const Shaped& shaped,
                   const Rect& view, float offset, bool align_right, bool password) {
    if (!response.pointer || !(response.pressed || response.held)) return;
    const auto state = field_or_fresh(ui.store(), id);
    if (response.pressed) note_pointer_focus(ui, id);
    const ShapedRow& row = shaped.rows[row_under(shaped, view.y0 - offset, response.pointer->y)];
    const float left = line_left(row.carets, view, state->scroll, align_right);
    const std::u32string scalars = to_scalars(text);
    const std::size_t count = scalars.size();
    const std::size_t at = std::min(row.first + row.carets.hit(response.pointer->x - left), count);
    CursorRange range = state->range.value_or(CursorRange::at(at)).limited(count);
    if (response.double_clicked && !password) {
        const std::size_t start = previous_word_start(scalars, std::min(at + 1, count));
        std::size_t end = start;
        while (end < count && !u_isUWhiteSpace(static_cast<UChar32>(scalars[end]))) ++end;
        range = CursorRange{end, start, false, std::nullopt};
    } else if (response.pressed) {
        range = ui.input().window.modifiers.shift && state->range ? CursorRange{at, range.anchor, false, std::nullopt}
                                                                  : CursorRange::at(at);
    } else {
        range.caret = at;
        range.horizontal.reset();
    }
    if (state->range != range) state->caret_moved_at = ui.now();
    state->range = range;
    state->group = TypingGroup::none;
}

// The keys of a focused field; the rows shaped again when they changed the
// text. The arrows swap in a row written right to left (the caret's).
void keyboard_edits(WidgetUi& ui, UiId id, const Rect& view, std::string& text, const TextFieldOptions& options,
                    std::optional<float> wrap, Shaped& shaped) {
    const auto state = field_or_fresh(ui.store(), id);
    const std::optional<CursorRange> range_before = state->range;
    const int per_page = std::max(static_cast<int>(std::floor(view.height() / row_height)), 1);
    EditBuffer buffer{to_scalars(text), options.multi_line, {}, row_height, options.multi_line ? per_page : 1, {}};
    // The rows stb_textedit moves over are the shown ones, shaped again
    // once a key of this frame changed the text.
    struct Rows {
        std::u32string text;
        Shaped shaped;
    } rows{buffer.text, shaped};
    const auto current = [&]() -> const Shaped& {
        if (rows.text != buffer.text) {
            rows.text = buffer.text;
            rows.shaped = shape(ui, to_utf8(buffer.text), options, wrap);
        }
        return rows.shaped;
    };
    buffer.char_width = [&](std::size_t i) {
        const Shaped& now = current();
        const ShapedRow& row = now.rows[now.row_of(i)];
        const std::size_t at = i - row.first;
        return at < row.carets.count() ? row.carets.span(at).right - row.carets.span(at).left : 0.0f;
    };
    if (wrap) buffer.row_chars = [&](std::size_t start) { return current().row_chars(start); };
    const std::size_t caret = state->range ? state->range->caret : buffer.text.size();
    const bool rtl = shaped.rows[shaped.row_of(caret)].rtl;
    run_field_input(ui, *state, buffer, FieldKeys{options.password, options.multi_line}, rtl);
    const std::string edited = to_utf8(buffer.text);
    if (state->range != range_before) state->caret_moved_at = ui.now();
    memory::ui_memory::lock_focus_keys(
        ui, id, {.horizontal_arrows = true, .vertical_arrows = options.multi_line, .escape = false});
    if (edited != text) {
        text = edited;
        shaped = shape(ui, text, options, wrap);
    }
}

// The sideways scroll that keeps the caret inside its row, and the offset
// that keeps its row in view (this frame's moves only, so the wheel and
// the bar may take the rows elsewhere).
void follow_caret(WidgetUi& ui, UiId id, const Rect& view, const Shaped& shaped, bool multi_line, RowScroll& scroll) {
    const auto state = stored_field(ui.store(), id);
    if (!state) return;
    const std::size_t count = shaped.rows.back().first + shaped.rows.back().carets.count();
    const std::size_t caret = state->range.value_or(CursorRange::at(count)).limited(count).caret;
    const std::size_t r = shaped.row_of(caret);
    const ShapedRow& row = shaped.rows[r];
    state->scroll = scroll_for_caret(row.carets, view, state->scroll, caret - row.first);
    if (!multi_line) return;
    const float top = static_cast<float>(r) * row_height;
    if (top < scroll.offset) scroll.offset = top;
    if (top + row_height > scroll.offset + view.height()) scroll.offset = top + row_height - view.height();
    scroll.offset = std::clamp(scroll.offset, 0.0f, std::max(shaped.height() - view.height(), 0.0f));
}

// The rows, then (while focused) the selection under its own part of the
// text in the selection's colour, and the caret on top in its blink.
void paint_field(WidgetUi& ui, const FieldState* state, const Rect& view, const Rect& clip, const Shaped& shaped,
                 float offset, bool align_right, bool focused, theme::Colour colour) {
    const theme::Palette& palette = theme::active_palette();
    const std::size_t count = shaped.rows.back().first + shaped.rows.back().carets.count();
    const std::optional<CursorRange> range =
        state && state->range ? std::optional(state->range->limited(count)) : std::nullopt;
    const bool drawn = ui.engine() != nullptr;
    const float scroll = state ? state->scroll : 0;
    const bool caret_shown =
        focused && range && std::fmod(std::max(ui.now() - state->caret_moved_at, 0.0), 2 * caret_blink) < caret_blink;
    widgets::with_clip(ui.painter(), clip, [&] {
        for (std::size_t r = 0; r < shaped.rows.size(); ++r) {
            const ShapedRow& row = shaped.rows[r];
            const float top = view.y0 + static_cast<float>(r) * row_height - offset;
            if (top + row_height < clip.y0 || top > clip.y1) continue;
            const float left = line_left(row.carets, view, scroll, align_right);
            const float y = top + baseline_drop;
            if (drawn && row.line) paint_line(ui, *row.line, left, y, colour, &row.shown);
            if (!focused || !range) continue;
            for (std::size_t i = 0; i < row.carets.count(); ++i) {
                if (row.first + i < range->low() || row.first + i >= range->high()) continue;
                const CharSpan& span = row.carets.span(i);
                const Rect box{left + span.left, top, left + span.right, top + row_height};
                widgets::fill_rect(ui.painter(), box, palette.selection, 0);
                widgets::with_clip(ui.painter(), box, [&] {
                    if (drawn && row.line) paint_line(ui, *row.line, left, y, palette.selection_text);
                });
            }
            if (caret_shown && shaped.row_of(range->caret) == r) {
                const float x = std::round(left + row.carets.caret_x(range->caret - row.first));
                widgets::paint_raw_box(ui.painter(), Rect{x, top, x + 1, top + row_height}, colour);
            }
        }
    });
    if (focused) {
        // The next frame comes when the caret next shows or hides.
        const double phase = std::fmod(std::max(ui.now() - (state ? state->caret_moved_at : 0), 0.0), caret_blink);
        ui.request_frame_after(caret_blink - phase);
    }
}

// The screen reader's node: the caption as its name and, outside a
// password field, the text as its value.
void describe_field(WidgetUi& ui, UiId id, const Rect& row, std::string_view text, const TextFieldOptions& options) {
    memory::AccessNode* node = memory::ui_access::describe(ui, id, memory::AccessRole::edit, row);
    if (!node) return;
    node->name = options.accessible_name.value_or("");
    node->enabled = options.enabled;
    node->has_popup_menu = options.enabled;
    if (!options.password) node->value = std::string(text);
}

}  // namespace

EditResponse text_rows_field(WidgetUi& ui, UiId id, const Rect& view, const Rect& clip, std::string& text,
                             const TextFieldOptions& options, RowScroll& scroll) {
    EditResponse response;
    static_cast<memory::Response&>(response) =
        memory::interact(ui, id, view, options.enabled ? memory::Sense::click_focus : memory::Sense::hover,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    if (options.enabled) memory::pointer_shape_over(ui, response, host::PointerShape::text);
    const bool focused = response.focused && options.enabled;
    const std::string before = text;

    const std::optional<float> wrap = wrap_width(view, options);
    Shaped shaped = shape(ui, text, options, wrap);
    const std::optional<CursorRange> range_before = saved_selection(ui.store(), id);
    if (options.enabled)
        pointer_edits(ui, id, response, text, shaped, view, scroll.offset, options.align_right, options.password);
    if (focused) {
        // A field the focus comes to shows its caret at once.
        if (response.gained_focus) field_or_fresh(ui.store(), id)->caret_moved_at = ui.now();
        keyboard_edits(ui, id, view, text, options, wrap, shaped);
    }
    response.changed = text != before;
    // A focused single line keeps its caret in sight; rows follow it only
    // when it moved or the text changed.
    const bool moved = response.changed || saved_selection(ui.store(), id) != range_before;
    if (options.multi_line ? moved : focused) follow_caret(ui, id, view, shaped, options.multi_line, scroll);
    scroll.content = options.multi_line ? shaped.height() : view.height();

    const auto state = stored_field(ui.store(), id);
    paint_field(ui, state.get(), view, clip, shaped, options.multi_line ? scroll.offset : 0, options.align_right,
                focused, options.colour);
    describe_field(ui, id, view, text, options);
    return response;
}

EditResponse text_field(WidgetUi& ui, UiId id, const Rect& row, const Rect& clip, std::string& text,
                        const TextFieldOptions& options) {
    RowScroll scroll;
    return text_rows_field(ui, id, row, clip, text, options, scroll);
}

}  // namespace harvel::ui::edit
