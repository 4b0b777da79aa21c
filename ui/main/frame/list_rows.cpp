#include "ui/main/frame/list_rows.h"

#include <set>
#include <unordered_set>

#include "app/mainlist/sort_key.h"

namespace harvel::ui::mainframe {

list::ListRow list_row(const model::Item& item, const app::RowTexts& texts, bool in_queue) {
    list::ListRow row;
    row.icon = row_icon::FileSmall{texts.extension};
    row.cells = {texts.file_name, std::string(),  texts.size,    texts.status, texts.time_left,
                 texts.speed,     texts.last_try, texts.description, texts.added, texts.kind,
                 texts.peers,     texts.ratio,    texts.upload_speed};
    if (item.status == model::Status::Error) row.error = item.error;
    row.status_name = texts.status_key;
    row.in_queue = in_queue;
    return row;
}

ShownRows collect_list_rows(app::App& app, app::RowTextCache& cache, const list::ListView& view) {
    cache.start_frame();
    std::unordered_set<std::uint64_t> queued;
    for (const model::Queue& queue : app.queues) queued.insert(queue.items.begin(), queue.items.end());
    ShownRows shown;
    const auto order = app::mainlist::display_order(app.items, app.view, app.queues, view.layout.sort);
    shown.view_rows = !order.empty();
    for (const model::Item* item : order) {
        const bool in_queue = queued.contains(item->id);
        const app::RowTexts& texts = cache.texts(*item, app::row_live(*item), in_queue);
        list::ListRow row = list_row(*item, texts, in_queue);
        if (!view.passes(row)) continue;
        shown.rows.push_back(std::move(row));
        shown.ids.push_back(item->id);
        shown.details.push_back(texts.postprocess.value_or(std::string()));
    }
    std::set<std::uint64_t> kept;
    for (const model::Item& item : app.items) kept.insert(item.id);
    cache.keep_only(kept);
    app::selection::prune_selection(app.selection, shown.ids);
    shown.selected.assign(shown.ids.size(), 0);
    for (std::size_t i = 0; i < shown.ids.size(); ++i) {
        shown.selected[i] = app::selection::is_selected(app.selection, shown.ids[i]) ? 1 : 0;
    }
    return shown;
}

}  // namespace harvel::ui::mainframe
