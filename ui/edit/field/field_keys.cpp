/*
 * Applies one frame's window events to a text field. run_field_input sets up an Edits object over
 * the field's lasting state and its buffer; run_input then walks the events in order, turns keys,
 * typed characters and clipboard events into calls on it, and leaves the events it did not use in
 * the queue for others. Each change follows one order: record the old state for undo, edit the
 * buffer and range, then note time and caret for after_change's successor.
 */
#include "ui/edit/field/field_keys.h"

#include <variant>
#include <vector>

#include "ui/edit/field/text_units.h"
#include "ui/edit/menu/clipboard_use.h"
#include "ui/edit/menu/paste_filter.h"

namespace harvel::ui::edit {
namespace {

using host::Key;

TextState state_now(const std::u32string& text, const std::optional<CursorRange>& range) {
    return TextState{to_utf8(text), range};
}

// One frame's edits of a focused field over its buffer.
class Edits {
public:
    Edits(FieldState& state, EditBuffer& buffer, bool password, double now)
        : state_(state), buffer_(buffer), password_(password), now_(now) {}

    // A field without a range yet acts as if its caret stood at the end of the text.
    CursorRange range() const { return state_.range.value_or(CursorRange::at(buffer_.text.size())); }

    void move(EditKey key, bool shift) {
        // Ends the running undo step, so that typing after a move starts a new one even if the
        // caret came back to the same place.
        state_.group = TypingGroup::none;
        state_.range = apply_key(buffer_, range(), key, shift);
    }
    void change(EditKey key) {
        const CursorRange before = range();
        // Deleting a selection or a whole word is an undo step of its own; single deletions can
        // join into one.
        const bool single = before.empty() && (key == EditKey::backspace || key == EditKey::erase);
        // Must come before apply_key, as it saves the text as it stands now.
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
        // Limits the range first, because a start past the end would make substr throw. A password
        // field leaves before the cut as well, so its text is neither copied nor removed.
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
        // Hands over the present text and range in exchange, so that a redo can return to them.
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
        // If typing "a" leaves the caret at 4 and "b" comes soon after with the caret still there,
        // "b" joins and one undo removes both. The pause counts from the latest edit, not from the
        // start of the step, and the group none never joins.
        const bool joins = group != TypingGroup::none && state_.group == group &&
                           now_ - state_.group_time < typing_pause && r.empty() && r.caret == state_.group_caret;
        if (!joins) state_.history.record(state_now(buffer_.text, state_.range));
        state_.group = group;
    }
    void after_change() {
        state_.group_time = now_;
        // Reads the range, so it has to run after the edit has set the new one.
        state_.group_caret = range().caret;
    }
    void restore(const TextState& to) {
        buffer_.text = to_scalars(to.text);
        // A stored state may have no range; its caret then goes to the end.
        state_.range = to.range ? to.range->limited(buffer_.text.size()) : CursorRange::at(buffer_.text.size());
    }

    FieldState& state_;
    EditBuffer& buffer_;
    bool password_;
    double now_;
};

void run_input(memory::WidgetUi& ui, Edits& edits, const FieldKeys& options, bool rtl) {
    std::vector<host::WindowEvent> kept;
    auto& events = ui.input().events;
    kept.reserve(events.size());
    for (host::WindowEvent& event : events) {
        bool used = true;
        if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
            used = false;
            if (key->pressed) {
                const auto& m = key->modifiers;
                // Ctrl together with Alt does not count as Ctrl, since AltGr arrives as that pair
                // on some systems and is used to type characters.
                const bool ctrl = m.ctrl && !m.alt;
                // A pressed key counts as used unless its case says otherwise. Up and Down are
                // therefore taken in a single-line field too, while the page keys are passed on
                // there. Key releases stay in the queue.
                used = true;
                // Swapped in right-to-left text so that the arrows follow the screen: the left
                // arrow then sends EditKey::right. Home and End need no swap.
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
                    // Without Ctrl the letter keys are passed on; the character itself is inserted
                    // from its text event.
                    case Key::A: if (ctrl) edits.select_all(); else used = false; break;
                    case Key::Z:
                        if (ctrl && m.shift) edits.redo();
                        else if (ctrl) edits.undo();
                        else used = false;
                        break;
                    case Key::Y: if (ctrl) edits.redo(); else used = false; break;
                    case Key::Enter:
                        // A line break is an undo step of its own. In a single-line field, or with
                        // Ctrl or Alt held, Enter stays in the queue.
                        if (options.multi_line && !ctrl && !m.alt) edits.type(U"\n", TypingGroup::none);
                        else used = false;
                        break;
                    default: used = false;
                }
            }
        } else if (const auto* typed = std::get_if<host::TextEvent>(&event)) {
            const char32_t c = typed->code_point;
            // Control characters and DEL are not inserted, yet their events count as used and
            // leave the queue.
            if (c >= 0x20 && c != 0x7F) {
                const std::u32string one(1, c);
                edits.type(one, TypingGroup::inserting);
            }
        } else if (const auto* paste = std::get_if<host::PasteEvent>(&event)) {
            // Filtered before insertion, so that a single-line field gets no line breaks; the
            // whole paste is one undo step.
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
    // Replaced after the loop, since the loop still refers to the old list; the kept events stay
    // in their order.
    events = std::move(kept);
}

}  // namespace

// Takes events out of the window's shared input, so it is meant for the focused field alone. The
// clock is read once, and all edits of the frame bear the same time.
void run_field_input(memory::WidgetUi& ui, FieldState& state, EditBuffer& buffer, const FieldKeys& keys, bool rtl) {
    Edits edits(state, buffer, keys.password, ui.now());
    run_input(ui, edits, keys, rtl);
}

}  // namespace harvel::ui::edit
