#pragma once
// "Keyboard shortcuts": the table of the main window's keys, one row per
// key, each column wrapped onto as many lines as it needs (the window
// grows by them), and OK under the rows.

#include <cstddef>

#include "ui/dialogs/frame/show_dialog.h"
#include "ui/dialogs/help/shortcut_table.h"

namespace harvel::ui::dialogs {

// The y of row r when every row above it is one line, and of the OK button
// below `rows` such rows, from the pane's top; a wrapped line adds
// `shortcut_line_pitch` below its row.
constexpr float shortcut_row_y(std::size_t r) { return 24 + 18 * static_cast<float>(r); }
constexpr float shortcuts_ok_y(std::size_t rows) { return shortcut_row_y(rows) + 6; }
inline constexpr float shortcut_line_pitch = 13;
// Tall enough for every row on one line, with OK's margin below it: a key
// added to the table grows the window instead of pushing OK onto its edge.
inline constexpr Extent shortcuts_size{520, shortcuts_ok_y(help::shortcut_table.size()) + 21 + 21};

DialogStep<> shortcuts_window(DialogOwner& owner);
// Never Done: OK, Escape and Enter all close it.
DialogStep<> shortcuts_body(memory::WidgetUi& ui, float width, std::size_t rows, memory::Point origin);

}  // namespace harvel::ui::dialogs
