#pragma once
// The rows the main window's list shows this frame: the view's rows in
// display order, their cells the App's kept texts themselves (idle rows
// are neither formatted again each frame nor copied), kept when they pass
// the column filters, with their ids and selected flags.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_texts.h"
#include "app/mainlist/sort_key.h"
#include "app/selection/list_selection.h"
#include "ui/main/list/columns.h"

namespace harvel::ui::mainframe {

// What a full making of the rows read besides the rows' own texts: while
// all of it holds, no row joined, left or moved, and only running rows
// can show anything new.
struct RowsMadeFrom {
    std::uint64_t list_changes = 0;  // the App's list_changed count
    const model::Item* items = nullptr;
    std::size_t item_count = 0;
    model::View view;
    std::optional<model::ColumnSort> sort;
    std::array<list::ColumnFilter, list::column_count> filters;
    std::uint64_t formats_changes = 0;
    std::uint64_t torrent_figures = 0;  // the torrent step's count of changed peers and upload speeds

    bool operator==(const RowsMadeFrom&) const = default;
};

// A row whose transfer ran when the rows were made: its texts are made
// each frame and may move it (its sort key) or filter it in or out.
struct RunningRow {
    std::size_t item_at = 0;  // in the App's items
    std::uint64_t id = 0;
    std::optional<std::size_t> shown_at;  // among the shown rows
    bool in_queue = false;
    app::mainlist::SortKey key;  // only with a sort
};

struct ShownRows {
    std::vector<list::ListRow> rows;
    std::vector<std::uint64_t> ids;
    std::vector<std::uint8_t> selected;
    bool view_rows = false;  // the view holds rows, whatever the filters
    // What the rows were made from; while it holds, a frame refreshes only
    // the running rows, and makes the rows again once one of them moves or
    // passes or fails a filter anew.
    RowsMadeFrom made_from;
    std::vector<RunningRow> running;
    bool made = false;
    // The selection as the rows last left it, which the flags show.
    std::optional<app::selection::ListSelection> selection_seen;
};

// One download as the list shows it.
list::ListRow list_row(const model::Item& item, const std::shared_ptr<const app::KeptRowTexts>& texts, bool in_queue);

// Before the list is drawn the selection keeps only the shown ids. The
// rows are made again when anything they were made from changed; else
// only the running rows are refreshed, so a still frame costs nothing in
// proportion to the rows.
void collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown);

}  // namespace harvel::ui::mainframe
