/*
 * Holds the text of the shortcuts window as a table fixed at compile time, one entry per row, in
 * the order the rows are shown. The window's body walks it from the top, translates both columns
 * and draws them side by side. The table's size also feeds the window's height and the place of
 * OK, so adding or removing an entry resizes the window without further edits.
 */
#pragma once
// The keys of the main window and what each does, as the "Keyboard
// shortcuts" window lists them. Help text only: the keys themselves are
// handled by the main window and its list.

#include <array>
#include <string_view>

namespace harvel::ui::dialogs::help {

// Both views refer to string literals here, so a row owns nothing and can be copied freely. The
// texts are the English ones that are handed to the translation lookup, so rewording one also
// changes what is looked up.
struct ShortcutRow {
    std::string_view keys;  // translated with the context "key"
    std::string_view what;
};

// The count is written out and must be changed along with the entries: too many do not compile,
// while too few leave blank rows at the end.
inline constexpr std::array<ShortcutRow, 29> shortcut_table{{
    {"F1", "Open the guide of this window or dialog"},
    {"Alt / F10", "Open the menu bar; Left and Right go from menu to menu"},
    {"Alt+letter", "Open the menu whose name has that letter underlined"},
    {"Ctrl+N", "Add a download (Add URL)"},
    {"Ctrl+B", "Download the links in the clipboard (Add batch download from clipboard)"},
    {"Ctrl+F", "Find a download"},
    {"F3", "Find the next match"},
    {"Enter", "Open the selected download"},
    {"Alt+Enter", "Properties of the selected download"},
    {"Ctrl+M / F2", "Move or rename the selected download"},
    {"Delete", "Delete the selected downloads (asks first)"},
    {"Shift+Delete", "Delete the selected downloads and their files (asks first)"},
    {"Ctrl+A", "Select all downloads"},
    {"Ctrl+click", "Select or unselect one more download"},
    {"Shift+click", "Select every download up to this one"},
    {"Drag on blank space", "Select the downloads in the box"},
    {"Up / Down", "Select the previous / next download"},
    {"Shift+Up / Shift+Down", "Make the selection longer or shorter"},
    {"Ctrl+Up / Ctrl+Down", "Move without changing the selection"},
    {"Ctrl+Space", "Select or unselect the download with the dotted outline"},
    {"Page Up / Page Down", "Move a page up / down"},
    {"Home / End", "Select the first / last download"},
    {"Type a name", "Jump to the download whose name starts with it"},
    {"Shift+F10", "Open the selected download's menu"},
    {"Tab", "Move between the categories and the download list"},
    {"Shift+F10 / Menu", "In the categories: the selected category's menu"},
    {"Esc", "Close a menu or dialog"},
    {"Ctrl++ / Ctrl+-", "Make everything larger / smaller (View \u2192 Interface size)"},
    {"Ctrl+0", "Everything at its normal size (100%)"},
}};

}  // namespace harvel::ui::dialogs::help
