#include "ui/edit/field/text_field.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "ui/edit/field/field_state.h"
#include "ui/edit/field/text_editor.h"
#include "ui/edit/field/text_units.h"
#include "ui/edit/field/word_breaks.h"
#include "ui/edit/menu/clipboard_use.h"
#include "ui/edit/menu/paste_filter.h"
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

TextState state_now(const std::u32string& text, const std::optional<CursorRange>& range) {
    return TextState{to_utf8(text), range};
}

// One frame's edits of a focused field over its buffer.
class Edits {
public:
    Edits(FieldState& state, EditBuffer& buffer, bool password, double now)
        : state_(state), buffer_(buffer), password_(password), now_(now) {}

    CursorRange range() const { return state_.range.value_or(CursorRange::at(buffer_.text.size())); }

    void move(EditKey key, bool shift) {
        state_.group = TypingGroup::none;
        state_.range = apply_key(buffer_, range(), key, shift);
    }
    void change(EditKey key) {
        const CursorRange before = range();
        const bool single = before.empty() && (key == EditKey::backspace || key == EditKey::erase);
        record(single ? TypingGroup::erasing : TypingGroup::none);
        state_.range = apply_key(buffer_, before, key, false);
        after_change();
    }
    void type(std::u32string_view text, TypingGroup group) {
        record(group);
        state_.range = insert_text(buffer_, range(), text);
        after_change();
    }
    void select_all() {
        state_.group = TypingGroup::none;
        state_.range = CursorRange{buffer_.text.size(), 0, false, std::nullopt};
    }
    void copy(bool cut) {
        const CursorRange r = range().limited(buffer_.text.size());
        if (password_ || r.empty()) return;
        copy_to_clipboard(to_utf8(std::u32string_view(buffer_.text).substr(r.low(), r.high() - r.low())));
        if (!cut) return;
        record(TypingGroup::none);
        state_.range = delete_selection(buffer_, r);
        after_change();
    }
    void undo() {
        state_.group = TypingGroup::none;
        if (auto back = state_.history.undo(state_now(buffer_.text, state_.range))) restore(*back);
    }
    void redo() {
        state_.group = TypingGroup::none;
        if (auto forward = state_.history.redo(state_now(buffer_.text, state_.range))) restore(*forward);
    }

private:
    // A typed character or single deletion joins the last one's step while
    // the caret stayed where it left it and no second passed.
    void record(TypingGroup group) {
        const CursorRange r = range();
        const bool joins = group != TypingGroup::none && state_.group == group &&
                           now_ - state_.group_time < typing_pause && r.empty() && r.caret == state_.group_caret;
        if (!joins) state_.history.record(state_now(buffer_.text, state_.range));
        state_.group = group;
    }
    void after_change() {
        state_.group_time = now_;
        state_.group_caret = range().caret;
    }
    void restore(const TextState& to) {
        buffer_.text = to_scalars(to.text);
        state_.range = to.range ? to.range->limited(buffer_.text.size()) : CursorRange::at(buffer_.text.size());
    }

    FieldState& state_;
    EditBuffer& buffer_;
    bool password_;
    double now_;
};

// Applies the focused field's keys, typed text and clipboard events in
// their order; what it used leaves the frame's input.
void run_input(WidgetUi& ui, Edits& edits, const TextFieldOptions& options, bool rtl) {
    std::vector<host::WindowEvent> kept;
    auto& events = ui.input().events;
    kept.reserve(events.size());
    for (host::WindowEvent& event : events) {
        bool used = true;
        if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
            used = false;
            if (key->pressed) {
                const auto& m = key->modifiers;
                const bool ctrl = m.ctrl && !m.alt;
                used = true;
                const EditKey back = rtl ? EditKey::right : EditKey::left;
                const EditKey forth = rtl ? EditKey::left : EditKey::right;
                const EditKey word_back = rtl ? EditKey::word_right : EditKey::word_left;
                const EditKey word_forth = rtl ? EditKey::word_left : EditKey::word_right;
                switch (key->key) {
                    case Key::ArrowLeft: edits.move(ctrl ? word_back : back, m.shift); break;
                    case Key::ArrowRight: edits.move(ctrl ? word_forth : forth, m.shift); break;
                    case Key::ArrowUp: edits.move(EditKey::up, m.shift); break;
                    case Key::ArrowDown: edits.move(EditKey::down, m.shift); break;
                    case Key::PageUp:
                        if (options.multi_line) edits.move(EditKey::page_up, m.shift);
                        else used = false;
                        break;
                    case Key::PageDown:
                        if (options.multi_line) edits.move(EditKey::page_down, m.shift);
                        else used = false;
                        break;
                    case Key::Home: edits.move(ctrl ? EditKey::text_start : EditKey::home, m.shift); break;
                    case Key::End: edits.move(ctrl ? EditKey::text_end : EditKey::end, m.shift); break;
                    case Key::Backspace: edits.change(ctrl ? EditKey::word_backspace : EditKey::backspace); break;
                    case Key::Delete:
                        // Shift+Delete is a cut; its own event follows.
                        if (m.shift && !ctrl) break;
                        edits.change(ctrl ? EditKey::word_erase : EditKey::erase);
                        break;
                    case Key::Insert: break;  // copy and paste shortcuts; their events follow
                    case Key::A: if (ctrl) edits.select_all(); else used = false; break;
                    case Key::Z:
                        if (ctrl && m.shift) edits.redo();
                        else if (ctrl) edits.undo();
                        else used = false;
                        break;
                    case Key::Y: if (ctrl) edits.redo(); else used = false; break;
                    case Key::Enter:
                        if (options.multi_line && !ctrl && !m.alt) edits.type(U"\n", TypingGroup::none);
                        else used = false;
                        break;
                    default: used = false;
                }
            }
        } else if (const auto* typed = std::get_if<host::TextEvent>(&event)) {
            const char32_t c = typed->code_point;
            if (c >= 0x20 && c != 0x7F) {
                const std::u32string one(1, c);
                edits.type(one, TypingGroup::inserting);
            }
        } else if (const auto* paste = std::get_if<host::PasteEvent>(&event)) {
            const std::string pasted = options.multi_line ? multi_line_paste(paste->text) : single_line_paste(paste->text);
            edits.type(to_scalars(pasted), TypingGroup::none);
        } else if (std::holds_alternative<host::CopyEvent>(event)) {
            edits.copy(false);
        } else if (std::holds_alternative<host::CutEvent>(event)) {
            edits.copy(true);
        } else {
            used = false;
        }
        if (!used) kept.push_back(std::move(event));
    }
    events = std::move(kept);
}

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

EditResponse text_field(WidgetUi& ui, UiId id, const Rect& row, const Rect& clip, std::string& text,
                        const TextFieldOptions& options) {
    EditResponse response;
    static_cast<memory::Response&>(response) =
        memory::interact(ui, id, row, options.enabled ? memory::Sense::click_focus : memory::Sense::hover,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    if (options.enabled) memory::pointer_shape_over(ui, response, host::PointerShape::text);
    const bool focused = response.focused && options.enabled;

    Shaped shaped = shape(ui, text, options);
    std::shared_ptr<FieldState> state = stored_field(ui.store(), id);
    float left = line_left(shaped.carets, row, state ? state->scroll : 0, options.align_right);
    const std::size_t count = shaped.carets.count();
    const std::string before = text;

    // The pointer: a press places the caret (Shift extends), a double
    // click takes the word, a drag extends from where the press began.
    if (options.enabled && response.pointer && (response.pressed || response.held)) {
        state = field_or_fresh(ui.store(), id);
        if (response.pressed) note_pointer_focus(ui, id);
        const std::size_t at = shaped.carets.hit(response.pointer->x - left);
        CursorRange range = state->range.value_or(CursorRange::at(at)).limited(count);
        if (response.double_clicked && !options.password) {
            const std::u32string scalars = to_scalars(text);
            const std::size_t start = previous_word_start(scalars, std::min(at + 1, count));
            std::size_t end = start;
            while (end < count && !u_isUWhiteSpace(static_cast<UChar32>(scalars[end]))) ++end;
            range = CursorRange{end, start, false, std::nullopt};
        } else if (response.pressed) {
            range = ui.input().window.modifiers.shift && state->range
                        ? CursorRange{at, range.anchor, false, std::nullopt}
                        : CursorRange::at(at);
        } else {
            range.caret = at;
            range.horizontal.reset();
        }
        if (state->range != range) state->caret_moved_at = ui.now();
        state->range = range;
        state->group = TypingGroup::none;
    }

    if (focused) {
        state = field_or_fresh(ui.store(), id);
        const std::optional<CursorRange> range_before = state->range;
        EditBuffer buffer{to_scalars(text), options.multi_line,
                          [&shaped](std::size_t i) {
                              return i < shaped.carets.count() ? shaped.carets.span(i).right - shaped.carets.span(i).left
                                                               : 0.0f;
                          },
                          row_height, 1};
        Edits edits(*state, buffer, options.password, ui.now());
        run_input(ui, edits, options, shaped.rtl);
        text = to_utf8(buffer.text);
        if (state->range != range_before) state->caret_moved_at = ui.now();
        memory::ui_memory::lock_focus_keys(ui, id, {.horizontal_arrows = true, .vertical_arrows = options.multi_line,
                                                    .escape = false});
        if (text != before) shaped = shape(ui, text, options);
        const CursorRange range = state->range.value_or(CursorRange::at(shaped.carets.count()));
        state->scroll = scroll_for_caret(shaped.carets, row, state->scroll, range.caret);
        left = line_left(shaped.carets, row, state->scroll, options.align_right);
    }
    response.changed = text != before;

    // Painting: the selection under the text, its part of the text in the
    // selection's colour, the caret on top.
    const theme::Palette& palette = theme::active_palette();
    const float y = row.y0 + baseline_drop;
    const std::optional<CursorRange> range =
        state && state->range ? std::optional(state->range->limited(shaped.carets.count())) : std::nullopt;
    widgets::with_clip(ui.painter(), clip, [&] {
        if (shaped.line && ui.engine()) paint_line(ui, *shaped.line, left, y, options.colour, &shaped.shown);
        if (!focused || !range) return;
        for (std::size_t i = range->low(); i < range->high(); ++i) {
            const CharSpan& span = shaped.carets.span(i);
            const Rect box{left + span.left, row.y0, left + span.right, row.y1};
            widgets::fill_rect(ui.painter(), box, palette.selection, 0);
            widgets::with_clip(ui.painter(), box, [&] {
                if (shaped.line && ui.engine()) paint_line(ui, *shaped.line, left, y, palette.selection_text);
            });
        }
        const double shown_for = ui.now() - state->caret_moved_at;
        if (std::fmod(std::max(shown_for, 0.0), 2 * caret_blink) < caret_blink) {
            const float x = std::round(left + shaped.carets.caret_x(range->caret));
            widgets::paint_raw_box(ui.painter(), Rect{x, row.y0, x + 1, row.y1}, options.colour);
        }
    });
    if (focused) {
        const double phase = std::fmod(std::max(ui.now() - (state ? state->caret_moved_at : 0), 0.0), caret_blink);
        ui.request_frame_after(caret_blink - phase);
    }

    if (memory::AccessNode* node = memory::ui_access::describe(ui, id, memory::AccessRole::edit, row)) {
        node->name = options.accessible_name.value_or("");
        node->enabled = options.enabled;
        node->has_popup_menu = options.enabled;
        if (!options.password) node->value = text;
    }
    return response;
}

}  // namespace harvel::ui::edit
