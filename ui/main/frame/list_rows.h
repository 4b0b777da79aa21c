#pragma once
// The rows the main window's list shows this frame: the view's rows in
// display order, their cells from the App's kept texts (idle rows are not
// formatted again each frame), kept when they pass the column filters,
// with their ids and selected flags; and the status cell's tip detail.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_texts.h"
#include "ui/main/list/columns.h"

namespace harvel::ui::mainframe {

struct ShownRows {
    std::vector<list::ListRow> rows;
    std::vector<std::uint64_t> ids;
    std::vector<std::string> details;  // the status cell's tip detail by row
    std::vector<std::uint8_t> selected;
    bool view_rows = false;  // the view holds rows, whatever the filters
    // What the rows were made from: the view's ids in display order, where
    // each stands among `rows` (none when filtered out), and the filters.
    // While these hold, a frame only refreshes the cells that changed.
    std::vector<std::uint64_t> order;
    std::vector<std::optional<std::size_t>> kept_at;
    std::array<list::ColumnFilter, list::column_count> filters;
    bool made = false;
};

// One download as the list shows it.
list::ListRow list_row(const model::Item& item, const app::RowTexts& texts, bool in_queue);

// Before the list is drawn the selection keeps only the shown ids. The
// last frame's rows are refreshed in place while the view's order and the
// filters are the same and no row passes or fails a filter anew; else they
// are made again.
void collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown);

}  // namespace harvel::ui::mainframe
