#pragma once
// What a focused field makes of its frame's input, in order: caret moves
// and selections (by character, word, line end, row), deletions, typing,
// Ctrl+A, undo and redo, and the clipboard's copy, cut and paste events
// (a password field copies nothing). Each change is grouped into the
// field's undo history as it happens; what the field used leaves the
// input, so a dialog's own keys never see it twice.

#include "ui/edit/field/field_state.h"
#include "ui/edit/field/text_editor.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit {

struct FieldKeys {
    bool password = false;
    bool multi_line = false;
};

// `rtl`: the line is written right to left, so the arrows swap.
void run_field_input(memory::WidgetUi& ui, FieldState& state, EditBuffer& buffer, const FieldKeys& keys, bool rtl);

}  // namespace harvel::ui::edit
