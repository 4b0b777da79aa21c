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

constexpr float row_height = 13;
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

struct Shaped {
    std::string shown;
    std::shared_ptr<const text::LaidOutLine> line;
    CaretLayout carets;
    bool rtl = false;
};

Shaped shape(WidgetUi& ui, std::string_view text, const TextFieldOptions& options) {
    Shaped out;
    out.shown = shown_text(text, options.password);
    out.rtl = text_is_rtl(out.shown, widgets::mirror_span().has_value());
    const std::size_t count = scalar_count(text);
    if (ui.engine()) out.line = ui.engine()->layout(options.font, out.shown, out.rtl);
    if (out.line) out.carets = CaretLayout(*out.line, count, out.rtl);
    else out.carets = CaretLayout(std::vector<CharSpan>(count), 0, out.rtl);
    return out;
}

}  // namespace

FieldLine field_line(WidgetUi& ui, UiId id, const Rect& row, std::string_view text, const TextFieldOptions& options) {
    Shaped shaped = shape(ui, text, options);
    const auto state = stored_field(ui.store(), id);
    const float left = line_left(shaped.carets, row, state ? state->scroll : 0, options.align_right);
    return FieldLine{std::move(shaped.carets), left};
}

namespace {

// The pointer: a press places the caret (Shift extends), a double click
// takes the word, a drag extends from where the press began.
void pointer_edits(WidgetUi& ui, UiId id, const EditResponse& response, std::string_view text, const Shaped& shaped,
                   float left, bool password) {
    if (!response.pointer || !(response.pressed || response.held)) return;
    const auto state = field_or_fresh(ui.store(), id);
    if (response.pressed) note_pointer_focus(ui, id);
    const std::size_t count = shaped.carets.count();
    const std::size_t at = shaped.carets.hit(response.pointer->x - left);
    CursorRange range = state->range.value_or(CursorRange::at(at)).limited(count);
    if (response.double_clicked && !password) {
        const std::u32string scalars = to_scalars(text);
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

// The keys of a focused field; the line shaped again when they changed it,
// and scrolled so the caret stays in the row.
void keyboard_edits(WidgetUi& ui, UiId id, const Rect& row, std::string& text, const TextFieldOptions& options,
                    Shaped& shaped) {
    const auto state = field_or_fresh(ui.store(), id);
    const std::optional<CursorRange> range_before = state->range;
    const CaretLayout& carets = shaped.carets;
    EditBuffer buffer{to_scalars(text), options.multi_line,
                      [&carets](std::size_t i) {
                          return i < carets.count() ? carets.span(i).right - carets.span(i).left : 0.0f;
                      },
                      row_height, 1};
    run_field_input(ui, *state, buffer, FieldKeys{options.password, options.multi_line}, shaped.rtl);
    const std::string edited = to_utf8(buffer.text);
    if (state->range != range_before) state->caret_moved_at = ui.now();
    memory::ui_memory::lock_focus_keys(
        ui, id, {.horizontal_arrows = true, .vertical_arrows = options.multi_line, .escape = false});
    if (edited != text) {
        text = edited;
        shaped = shape(ui, text, options);
    }
    const CursorRange range = state->range.value_or(CursorRange::at(shaped.carets.count()));
    state->scroll = scroll_for_caret(shaped.carets, row, state->scroll, range.caret);
}

// The line, then (while focused) the selection under its own part of the
// text in the selection's colour, and the caret on top in its blink.
void paint_field(WidgetUi& ui, const FieldState* state, const Rect& row, const Rect& clip, const Shaped& shaped,
                 float left, bool focused, theme::Colour colour) {
    const theme::Palette& palette = theme::active_palette();
    const float y = row.y0 + baseline_drop;
    const std::optional<CursorRange> range =
        state && state->range ? std::optional(state->range->limited(shaped.carets.count())) : std::nullopt;
    const bool drawn = shaped.line && ui.engine();
    widgets::with_clip(ui.painter(), clip, [&] {
        if (drawn) paint_line(ui, *shaped.line, left, y, colour, &shaped.shown);
        if (!focused || !range) return;
        for (std::size_t i = range->low(); i < range->high(); ++i) {
            const CharSpan& span = shaped.carets.span(i);
            const Rect box{left + span.left, row.y0, left + span.right, row.y1};
            widgets::fill_rect(ui.painter(), box, palette.selection, 0);
            widgets::with_clip(ui.painter(), box, [&] {
                if (drawn) paint_line(ui, *shaped.line, left, y, palette.selection_text);
            });
        }
        const double shown_for = std::max(ui.now() - state->caret_moved_at, 0.0);
        if (std::fmod(shown_for, 2 * caret_blink) < caret_blink) {
            const float x = std::round(left + shaped.carets.caret_x(range->caret));
            widgets::paint_raw_box(ui.painter(), Rect{x, row.y0, x + 1, row.y1}, colour);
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

EditResponse text_field(WidgetUi& ui, UiId id, const Rect& row, const Rect& clip, std::string& text,
                        const TextFieldOptions& options) {
    EditResponse response;
    static_cast<memory::Response&>(response) =
        memory::interact(ui, id, row, options.enabled ? memory::Sense::click_focus : memory::Sense::hover,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    if (options.enabled) memory::pointer_shape_over(ui, response, host::PointerShape::text);
    const bool focused = response.focused && options.enabled;
    const std::string before = text;

    Shaped shaped = shape(ui, text, options);
    const auto stored_scroll = [&] {
        const auto state = stored_field(ui.store(), id);
        return state ? state->scroll : 0.0f;
    };
    if (options.enabled)
        pointer_edits(ui, id, response, text, shaped, line_left(shaped.carets, row, stored_scroll(), options.align_right),
                      options.password);
    if (focused) {
        // A field the focus comes to shows its caret at once.
        if (response.gained_focus) field_or_fresh(ui.store(), id)->caret_moved_at = ui.now();
        keyboard_edits(ui, id, row, text, options, shaped);
    }
    response.changed = text != before;

    const auto state = stored_field(ui.store(), id);
    paint_field(ui, state.get(), row, clip, shaped, line_left(shaped.carets, row, stored_scroll(), options.align_right),
                focused, options.colour);
    describe_field(ui, id, row, text, options);
    return response;
}

}  // namespace harvel::ui::edit
