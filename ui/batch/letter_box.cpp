/*
 * Runs one frame of a letter spin box, in which the edit field and the arrow pair share the
 * rectangle and both work on the caller's string. Up and Down are read before the field takes its
 * input, the text is then cut to one letter, and the step comes last, so it starts from a trimmed
 * letter.
 */
#include "ui/batch/letter_box.h"

#include "app/batch/batch_dialog.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/choice/number/number_box.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::batch {
namespace {

// Up or Down while the field has the focus, taken before the field would
// move its caret with them.
int letter_step_key(memory::WidgetUi& ui) {
    if (memory::ui_input::key_pressed_in(ui.input(), host::Key::ArrowUp)) return 1;
    if (memory::ui_input::key_pressed_in(ui.input(), host::Key::ArrowDown)) return -1;
    return 0;
}

}  // namespace

edit::EditResponse letter_box(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text,
                              std::string_view id_text) {
    widgets::paint_field(ui.painter(), rect, widgets::FieldState::normal);
    const choice::winui::SpinParts parts = choice::winui::spin_parts(rect, widgets::mirror_span().has_value());
    const std::string before = text;
    const bool had_focus = memory::ui_memory::has_focus(edit::winui::edit_box_id(ui, parts.field));
    const int key_step = had_focus ? letter_step_key(ui) : 0;
    edit::EditResponse response = edit::winui::edit_box_bare(ui, parts.field, text, true);
    app::keep_first_letter(text);
    if (response.focused) buttons::winui::track_focus(ui, response, false, true, false);
    const int arrows = choice::winui::up_down(ui, parts.arrows, true, id_text);
    // A click on the arrows wins over a key in the same frame; the two are not added.
    const int step = arrows != 0 ? arrows : key_step;
    if (step != 0) text = app::step_letter(text, step);
    if (response.focused) widgets::paint_field_focus(ui.painter(), rect);
    // Compared after the trim and the step, so typing d behind C, which leaves C, reports no
    // change.
    response.changed = text != before;
    return response;
}

}  // namespace harvel::ui::batch
