#pragma once
// Pieces the dialogs' row painters share: the keys of a row's own widgets,
// an expander that takes clicks, a check box with its mixed look, a cut
// cell with its tip, and a size right-aligned to an edge. Positions are in
// left-to-right terms; each piece mirrors itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/torrent_files/file_node.h"
#include "platform/desktop/file_icon_key.h"
#include "ui/buttons/check/check_box.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::rows {

// (id text, index) as a row check's key.
buttons::winui::RowKey row_key(std::string_view id_text, std::uint64_t index);

// The click area (x, top)–(x + 14, bottom) under (id text, index) with the
// tree arrow at (x + 4, top + 5); true when clicked this frame.
bool expander(memory::WidgetUi& ui, const widgets::Painter& painter, float x, float top, float bottom,
              std::string_view id_text, std::uint64_t index, bool open);

// A row check drawn ticked when checked, with the mixed mark over it when
// mixed; true when clicked this frame.
bool tri_state_check(memory::WidgetUi& ui, const widgets::Painter& painter, float x, float y,
                     model::CheckState state, std::string_view reader_text, std::string_view id_text,
                     std::uint64_t index);

// A one-line cell at (x, y) cut before `right`; a cut one shows its whole
// text as a tip under (key text, index). Returns the shown width.
float cell(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour, float right,
           std::string_view key_text, std::uint64_t index);

// The icon key of a file of the type with this extension (without the dot,
// empty for none): what a file so named is keyed by.
platform::FileIconKey type_icon_key(std::string_view extension);

// A file-type icon of 16 points at (x, y), as lists draw them.
void file_type_icon(const widgets::Painter& painter, const platform::FileIconKey& key, float x, float y);

// A text ending at `end`; returns its width.
float right_text(memory::WidgetUi& ui, float end, float y, std::string_view text, theme::Colour colour);

}  // namespace harvel::ui::dialog_tables::rows
