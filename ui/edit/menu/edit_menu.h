#pragma once
// The edit menu of an editable text field (Undo, Cut, Copy, Paste, Delete,
// Select all) and the rules around it: a right-click keeps the selection it
// falls in (elsewhere the caret moves to the pointer), the menu opens at
// the pointer after a secondary click on the box, or under the box on
// Shift+F10 (or the context-menu key); its rows are rebuilt each frame
// from the field's text, selection, undo history and clipboard, and a
// chosen row acts on the field's own state (a state is recorded for undo
// before Cut, Paste and Delete). Its position and clipboard ticket are
// kept under the field id's "edit-menu" and "edit-menu"/"clipboard".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/edit/field/field_state.h"
#include "ui/edit/field/text_field.h"
#include "ui/edit/menu/field_popup.h"
#include "ui/host/frame/frame_input.h"

namespace harvel::ui::edit {

enum EditAction : std::uint64_t { undo_action = 0, cut_action, copy_action, paste_action, delete_action,
                                  select_all_action };

struct EditMenuFacts {
    bool can_undo = false;
    bool has_selection = false;
    bool password = false;
    bool clipboard_text = false;
    bool has_text = false;
};
// The seven rows in order, separators included, with their enabling.
std::vector<MenuRow> edit_menu_rows(const EditMenuFacts& facts);
EditMenuFacts edit_menu_facts(const FieldState& state, std::string_view text, bool password,
                              const std::optional<std::string>& clipboard);

// What a chosen row does to the text and the field's state; false for an
// Undo that found nothing (then nothing changed).
bool apply_edit_action(EditAction action, std::string& text, FieldState& state, bool multi_line,
                       const std::optional<std::string>& clipboard);

// "edit-" and the field id as 16 upper-case hexadecimal digits.
std::string edit_menu_name(UiId field);

void open_edit_menu(WidgetUi& ui, UiId field, memory::Point at);
bool edit_menu_open(WidgetUi& ui, UiId field);

// The right-button rule, in the frame the secondary button goes down over
// the field's row: a press on a selected character keeps the selection,
// anywhere else the caret moves to the pointer.
void right_click_selection(WidgetUi& ui, UiId field, const EditResponse& response, const FieldLine& line);

// While a field's menu is open its keys and typed text are the menu's: held
// back from the field for this object's life (made before the field runs,
// ended before `edit_menu`), so an access key chooses its row and is not
// typed into the text underneath as well.
class MenuKeysHeldBack {
public:
    MenuKeysHeldBack(WidgetUi& ui, UiId field);
    // Held back when `hold` is set (a list the field's owner keeps open).
    MenuKeysHeldBack(WidgetUi& ui, bool hold);
    ~MenuKeysHeldBack();
    MenuKeysHeldBack(const MenuKeysHeldBack&) = delete;
    MenuKeysHeldBack& operator=(const MenuKeysHeldBack&) = delete;

private:
    WidgetUi& ui_;
    std::vector<host::WindowEvent> held_;
};

// Each frame for an editable field: the triggers, then the menu while it
// is open, acting on a chosen row. `box` is the whole box's rectangle.
void edit_menu(WidgetUi& ui, UiId field, const EditResponse& response, const Rect& box, std::string& text,
               bool password, bool multi_line);

}  // namespace harvel::ui::edit
