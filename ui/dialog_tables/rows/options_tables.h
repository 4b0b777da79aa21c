#pragma once
// The Options dialog's tables: the four sound events with their files
// (the file cell copyable with the whole path as its tip), the browsers
// whose downloads are captured, and the headed lists (exceptions, logins,
// accounts, paired devices): column heads over rows of cells, gridded or
// not, each cell cut at its column with its whole text as a tip.

#include <array>
#include <string>
#include <vector>

#include "model/settings/settings.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::options {

// tr of the event's name, by row.
std::string sound_event_name(std::size_t row);
// The path's last component (invalid UTF-8 as U+FFFD); empty for none.
std::string sound_file_cell(std::string_view path);

// `page_x` is the page's reference x.
table::RowListOutput sounds_table(memory::WidgetUi& ui, const memory::Rect& rect, float page_x,
                                  std::array<model::SoundChoice, model::sound_events>& sounds,
                                  table::RowListState& state);
table::RowListOutput browsers_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                    std::vector<model::NamedFlag>& browsers, table::RowListState& state);

struct HeadColumn {
    std::string title;  // English, with its '&' mark
    float right = 0;    // from the page's reference x
};
using CellRow = std::vector<std::string>;

table::RowListOutput cells_table(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view id,
                                 const std::vector<CellRow>& rows, const std::vector<HeadColumn>& columns,
                                 float page_x, bool grid, table::RowListState& state);

struct HeadedList {
    bool activated = false;  // double-click, or Enter on the selected row
    bool remove = false;     // Delete on the selected row
};
// The frame, the head band with the column titles, the rows under it;
// `rect` is where the list is seen, as for the table itself.
HeadedList headed_list(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view id,
                       const std::vector<CellRow>& rows, const std::vector<HeadColumn>& columns, float page_x,
                       bool grid, table::RowListState& state);

}  // namespace harvel::ui::dialog_tables::options
