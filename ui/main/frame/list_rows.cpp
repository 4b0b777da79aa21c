/*
 * Keeps the list's rows from frame to frame and does the least work that leaves them right. Each
 * frame a snapshot of the inputs is compared with the one the rows were made from; if it matches,
 * only rows with a running transfer are refreshed, and a full making follows when it differs or
 * when such a refresh fails. Both paths fill a row through the same helper, so a row looks alike
 * either way. The selection is then pruned to the shown ids and its flags rebuilt, but only when
 * the rows or the selection changed.
 */
#include "ui/main/frame/list_rows.h"

#include <unordered_set>

#include "app/core/app.h"
#include "app/mainlist/sort_key.h"
#include "i18n/tr.h"

namespace harvel::ui::mainframe {
namespace {

// The row shows the texts the cache keeps for it, shared, not copied.
void refresh(list::ListRow& row, const model::Item& item, const std::shared_ptr<const app::KeptRowTexts>& texts,
             bool in_queue) {
    row.show(texts);
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function. An item in any other state gives an empty optional, which also clears an error
    // left in a reused row.
    const std::optional<std::string>& error = item.status == model::Status::Error ? item.error : std::nullopt;
    if (row.error != error) row.error = error;
    row.in_queue = in_queue;
    const std::string_view extension = texts->text(app::KeptRowTexts::Field::extension);
    const auto* icon = std::get_if<row_icon::FileSmall>(&row.icon);
    if (!icon || icon->extension != extension) row.icon = row_icon::FileSmall{std::string(extension)};
}

}  // namespace

list::ListRow list_row(const model::Item& item, const std::shared_ptr<const app::KeptRowTexts>& texts,
                       bool in_queue) {
    list::ListRow row;
    refresh(row, item, texts, in_queue);
    return row;
}

namespace {

// The address and size of the items are part of the snapshot because running rows are found again
// by their index into that array.
RowsMadeFrom made_from(const app::App& app, const app::RowTextCache& cache, const list::ListView& view) {
    return {.list_changes = app.list_changed.raised(),
            .items = app.items.data(),
            .item_count = app.items.size(),
            .view = app.view,
            .sort = view.layout.sort,
            .filters = view.filters,
            .formats_changes = cache.formats_changes(),
            .torrent_figures = app.torrent_state.figures_changes};
}

// The order only offers less-than, so two keys count as the same when neither sorts before the
// other.
bool same_key(const app::mainlist::SortKey& a, const app::mainlist::SortKey& b) {
    return !app::mainlist::sort_key_less(a, b) && !app::mainlist::sort_key_less(b, a);
}

// The running rows' texts of this frame, in place; false once one of them
// would move or pass or fail a filter anew, which only a new making shows.
bool refresh_running(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown) {
    // Indexing is in range because the caller has already matched the item count; the id check
    // then catches another item at that place. Returning false halfway is harmless, since the
    // caller then fills every row again.
    for (const RunningRow& running : shown.running) {
        const model::Item& item = app.items[running.item_at];
        if (item.id != running.id) return false;
        if (view.layout.sort && !same_key(app::mainlist::row_sort_key(item, std::get<0>(*view.layout.sort), 0), running.key)) {
            return false;
        }
        const std::shared_ptr<const app::KeptRowTexts>& texts = cache.texts(item, app::row_live(item), running.in_queue);
        if (const auto at = running.shown_at) {
            refresh(shown.rows[*at], item, texts, running.in_queue);
            // A hidden running row has no slot, so a temporary row is built just to ask the
            // filters whether it would now appear.
            if (!view.passes(shown.rows[*at])) return false;
        } else if (view.passes(list_row(item, texts, running.in_queue))) {
            return false;
        }
    }
    return true;
}

// Rows are made into the slots the last making left, in order, each
// showing the texts the cache keeps for its download.
void make_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown) {
    std::unordered_set<std::uint64_t> queued;
    for (const model::Queue& queue : app.queues) queued.insert(queue.items.begin(), queue.items.end());
    const auto order = app::mainlist::display_order(app.items, app.view, app.queues, view.layout.sort);
    cache.reserve(app.items.size());
    shown.ids.clear();
    shown.ids.reserve(order.size());
    shown.running.clear();
    shown.view_rows = !order.empty();
    if (shown.rows.size() < order.size()) shown.rows.reserve(order.size());
    std::size_t filled = 0;
    for (const model::Item* item : order) {
        const bool in_queue = queued.contains(item->id);
        const app::RowLive live = app::row_live(*item);
        const std::shared_ptr<const app::KeptRowTexts>& texts = cache.texts(*item, live, in_queue);
        // A slot is added only when the old ones run out. A row that fails the filters leaves
        // filled where it was, so the next item overwrites it: with A, B, C and B failing, C lands
        // in slot 1 and filled ends at 2.
        if (filled == shown.rows.size()) shown.rows.emplace_back();
        list::ListRow& row = shown.rows[filled];
        refresh(row, *item, texts, in_queue);
        // The extraction starts and ends with a change of the list, which
        // makes the rows again.
        if (app::extractq::is_extracting(app.extract_queue, item->id))
            row.set_cell(list::status_column, i18n::tr("Extracting..."));
        else if (app::extractq::extraction_failed(app.extract_queue, item->id))
            row.set_cell(list::status_column, i18n::tr("Extraction failed"));
        // Asked after the extraction text is set, so the filters judge the row as it will be
        // shown.
        const bool passes = view.passes(row);
        // Running rows are recorded even when filtered out, as their changing texts may let them
        // pass later. Subtracting the array's start turns the item's pointer into its index.
        if (live.transfer) {
            shown.running.push_back(
                {.item_at = static_cast<std::size_t>(item - app.items.data()),
                 .id = item->id,
                 .shown_at = passes ? std::optional(filled) : std::nullopt,
                 .in_queue = in_queue,
                 .key = view.layout.sort ? app::mainlist::row_sort_key(*item, std::get<0>(*view.layout.sort), 0)
                                         : app::mainlist::SortKey{}});
        }
        if (!passes) continue;
        shown.ids.push_back(item->id);
        ++filled;
    }
    // Cuts off slots left from a longer list, or by a last item that failed the filters, so rows
    // and ids have equal length.
    shown.rows.resize(filled);
    cache.keep_only(app.items);
    shown.made = true;
    // The ids may have changed under an unchanged selection, so the flags must be built again.
    shown.selection_seen.reset();
}

}  // namespace

void collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown) {
    cache.start_frame();
    const RowsMadeFrom from = made_from(app, cache, view);
    // The order of the tests matters: running rows may only be refreshed once the snapshot is
    // known to match.
    if (!shown.made || shown.made_from != from || !refresh_running(app, cache, view, shown)) {
        make_rows(app, cache, view, shown);
        shown.made_from = from;
    }
    // An empty optional equals no selection, so a new making always gets past this line.
    if (shown.selection_seen == app.selection) return;
    app::selection::prune_selection(app.selection, shown.ids);
    shown.selected.assign(shown.ids.size(), 0);
    for (std::size_t i = 0; i < shown.ids.size(); ++i) {
        shown.selected[i] = app::selection::is_selected(app.selection, shown.ids[i]) ? 1 : 0;
    }
    // Copied after the pruning, which may change the selection; an earlier copy would differ next
    // frame and repeat the work.
    shown.selection_seen = app.selection;
}

}  // namespace harvel::ui::mainframe
