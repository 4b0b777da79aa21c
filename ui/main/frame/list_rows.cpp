#include "ui/main/frame/list_rows.h"

#include <set>
#include <unordered_set>

#include "app/mainlist/sort_key.h"

namespace harvel::ui::mainframe {
namespace {

std::array<std::string, list::column_count> cells_of(const app::RowTexts& texts) {
    return {texts.file_name, std::string(),  texts.size,        texts.status, texts.time_left,
            texts.speed,     texts.last_try, texts.description, texts.added,  texts.kind,
            texts.peers,     texts.ratio,    texts.upload_speed};
}

// The row's cells and marks as `texts` has them, each assigned only when it
// differs, so an unchanged row costs comparisons and no allocation.
void refresh(list::ListRow& row, const model::Item& item, const app::RowTexts& texts, bool in_queue) {
    const std::array<const std::string*, list::column_count> fresh{
        &texts.file_name, nullptr,          &texts.size,        &texts.status, &texts.time_left,
        &texts.speed,     &texts.last_try,  &texts.description, &texts.added,  &texts.kind,
        &texts.peers,     &texts.ratio,     &texts.upload_speed};
    for (std::size_t c = 0; c < list::column_count; ++c) {
        if (fresh[c] && row.cells[c] != *fresh[c]) row.cells[c] = *fresh[c];
    }
    const std::optional<std::string>& error = item.status == model::Status::Error ? item.error : std::nullopt;
    if (row.error != error) row.error = error;
    if (row.status_name != texts.status_key) row.status_name = texts.status_key;
    row.in_queue = in_queue;
    const auto* icon = std::get_if<row_icon::FileSmall>(&row.icon);
    if (!icon || icon->extension != texts.extension) row.icon = row_icon::FileSmall{texts.extension};
}

}  // namespace

list::ListRow list_row(const model::Item& item, const app::RowTexts& texts, bool in_queue) {
    list::ListRow row;
    row.icon = row_icon::FileSmall{texts.extension};
    row.cells = cells_of(texts);
    if (item.status == model::Status::Error) row.error = item.error;
    row.status_name = texts.status_key;
    row.in_queue = in_queue;
    return row;
}

void collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view, ShownRows& shown) {
    cache.start_frame();
    std::unordered_set<std::uint64_t> queued;
    for (const model::Queue& queue : app.queues) queued.insert(queue.items.begin(), queue.items.end());
    const auto order = app::mainlist::display_order(app.items, app.view, app.queues, view.layout.sort);
    bool same = shown.made && shown.filters == view.filters && shown.order.size() == order.size();
    for (std::size_t i = 0; same && i < order.size(); ++i) same = shown.order[i] == order[i]->id;
    for (std::size_t i = 0; same && i < order.size(); ++i) {
        const model::Item& item = *order[i];
        const bool in_queue = queued.contains(item.id);
        const app::RowTexts& texts = cache.texts(item, app::row_live(item), in_queue);
        if (const auto at = shown.kept_at[i]) {
            refresh(shown.rows[*at], item, texts, in_queue);
            same = view.passes(shown.rows[*at]);
            if (same) shown.details[*at] = texts.postprocess.value_or(std::string());
        } else {
            same = !view.passes(list_row(item, texts, in_queue));
        }
    }
    if (!same) {
        shown.rows.clear();
        shown.ids.clear();
        shown.details.clear();
        shown.order.clear();
        shown.kept_at.clear();
        shown.view_rows = !order.empty();
        for (const model::Item* item : order) {
            const bool in_queue = queued.contains(item->id);
            const app::RowTexts& texts = cache.texts(*item, app::row_live(*item), in_queue);
            list::ListRow row = list_row(*item, texts, in_queue);
            shown.order.push_back(item->id);
            if (!view.passes(row)) {
                shown.kept_at.emplace_back();
                continue;
            }
            shown.kept_at.emplace_back(shown.rows.size());
            shown.rows.push_back(std::move(row));
            shown.ids.push_back(item->id);
            shown.details.push_back(texts.postprocess.value_or(std::string()));
        }
        shown.filters = view.filters;
        shown.made = true;
        std::set<std::uint64_t> kept;
        for (const model::Item& item : app.items) kept.insert(item.id);
        cache.keep_only(kept);
    }
    app::selection::prune_selection(app.selection, shown.ids);
    shown.selected.assign(shown.ids.size(), 0);
    for (std::size_t i = 0; i < shown.ids.size(); ++i) {
        shown.selected[i] = app::selection::is_selected(app.selection, shown.ids[i]) ? 1 : 0;
    }
}

}  // namespace harvel::ui::mainframe
