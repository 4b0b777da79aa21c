#pragma once
// The single-line edit boxes of the dialogs: one core and its variants,
// which differ in the field face, the focus mark, the margin, the text's
// alignment and the password option. A box is known by its window, its
// top-left corner in whole points and the window's dialog opening, so a
// box that moves, or a dialog shown again, starts with a fresh caret,
// selection and undo history. A click anywhere in the margin focuses the
// box, tabbing in selects the whole text (a click keeps its caret), a
// right-click keeps the selection and opens the edit menu, pasted text
// becomes one line, a password box hides word boundaries from Ctrl keys,
// and a default filled in while the box was empty gets its caret at the
// end. The caller owns the text: the box edits it in place.

#include <optional>
#include <string>

#include "ui/edit/field/text_field.h"

namespace harvel::ui::edit::winui {

using edit::EditResponse;

enum class Align : unsigned char { start, end };

struct EditBoxOptions {
    bool enabled = true;
    bool password = false;
    float margin = 5;  // points
    theme::Colour text_colour = 0;
    bool align_right = false;  // resolved: left or right
    // For screen readers; none: the caption drawn beside or above the box.
    std::optional<std::string> accessible_name;
    bool left_to_right = false;  // a path or an address
};

// The box's id (window, "edit-box", whole-point corner, dialog opening).
UiId edit_box_id(WidgetUi& ui, const Rect& rect);
// The one text row inside a box: 13 points, centred.
Rect edit_row(const Rect& box, float margin);
// Start is left, or right inside an active right-to-left mirror frame.
bool resolve_align_right(Align align);

EditResponse edit_box_core(WidgetUi& ui, const Rect& rect, std::string& text, const EditBoxOptions& options);
EditResponse edit_box(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool end_aligned,
                      bool password);
// A framed box whose screen readers' name is `accessible_name`.
EditResponse edit_box_named(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password,
                            std::string accessible_name);
EditResponse edit_box_padded(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password);
EditResponse edit_box_bare(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled);
EditResponse edit_box_inset(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled, bool password,
                            float margin);
// A padded box holding a path or an address, laid out left to right in a
// right-to-left window too; and the core of such a box with its margin.
EditResponse edit_box_path(WidgetUi& ui, const Rect& rect, std::string& text, bool enabled);
EditResponse edit_box_path_inset(WidgetUi& ui, const Rect& rect, std::string& text, float margin);

}  // namespace harvel::ui::edit::winui
