#include "app/batch/batch_outcome.h"

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "engine/naming/destination.h"
#include "engine/naming/file_name.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"

namespace harvel::app {

void App::open_batch_window(std::optional<model::clipbatch::Pattern> pattern) {
    // An open window keeps what the user typed; the clipboard's entry
    // brings it forward, the empty one leaves it be.
    if (batch) {
        if (pattern) batch->to_front = true;
        return;
    }
    batch = pattern ? BatchDialog::from_pattern(*pattern) : BatchDialog{};
}

std::vector<std::uint64_t> add_batch_downloads(App& app, const BatchResult& result) {
    std::vector<std::uint64_t> ids;
    ids.reserve(result.addresses.size());
    for (const engine::Url& address : result.addresses) {
        const std::string name = engine::choose_file_name_for_url(address.text(), std::nullopt);
        const model::Category category = model::category_for_file_name(name);
        const std::filesystem::path folder =
            model::category_folder(category, app.downloads_folder, app.settings.category_dirs);
        ids.push_back(app.add_item(address, engine::free_destination(folder, name), category, {}, std::nullopt,
                                   result.sign_in, {}, "by batch download"));
        // The server's answer may name the file better once it starts.
        app.items.back().name_from_url = true;
    }
    app.group_items(ids);
    open_queue_pick(app, ids, app.settings.queue_panel_batch);
    app.list_changed = true;
    return ids;
}

}  // namespace harvel::app
