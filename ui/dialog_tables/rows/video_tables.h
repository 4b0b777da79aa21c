#pragma once
// The video dialogs' tables: the formats a page offers (icon, label,
// shown size at the right, spoken "about …" for an estimate) and a
// playlist's videos (a check box unless the entry is unavailable, which is
// greyed; the duration at the right).

#include <optional>
#include <string>
#include <vector>

#include "model/video/video_rows.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables {

namespace videodlg {
table::RowListOutput formats_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                   const std::vector<model::video::VideoFormatRow>& rows, table::RowListState& state);
}  // namespace videodlg

namespace playlistdlg {
// h:mm:ss from one hour on, else m:ss.
std::string clock_duration(double seconds);
// A click on a box puts its row into `toggled` (emptied by the caller).
table::RowListOutput videos_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                  const std::vector<model::video::PlaylistEntry>& entries, std::string_view extension,
                                  table::RowListState& state, std::optional<std::uint64_t>& toggled);
}  // namespace playlistdlg

}  // namespace harvel::ui::dialog_tables
