#pragma once
// The rows the main window's list shows this frame: the view's rows in
// display order, their cells from the App's kept texts (idle rows are not
// formatted again each frame), kept when they pass the column filters,
// with their ids and selected flags; and the status cell's tip detail.

#include <cstdint>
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
};

// One download as the list shows it.
list::ListRow list_row(const model::Item& item, const app::RowTexts& texts, bool in_queue);

// Before the list is drawn the selection keeps only the shown ids.
ShownRows collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view);

}  // namespace harvel::ui::mainframe
