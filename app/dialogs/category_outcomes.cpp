/*
 * Applies a confirmed category deletion: the settings go first, and if they refuse it nothing else
 * changes.
 */
#include "app/dialogs/category_outcomes.h"

#include <vector>

#include "app/core/app.h"
#include "model/categories/category_edit.h"

namespace harvel::app {

void delete_category_now(App& app, const model::Category& key, bool remove_downloads) {
    if (!model::delete_category(app.settings, key)) return;
    if (remove_downloads) {
        std::vector<std::uint64_t> ids;
        for (const model::Item& item : app.items) {
            if (item.category == key && !item.job) ids.push_back(item.id);
        }
        // Running rows are left in place by the removal itself.
        app.remove_downloads_now(ids, false);
    }
    // This must follow the removal above, which finds its rows by the old category; whatever is
    // still listed moves to the default one.
    for (model::Item& item : app.items) {
        if (item.category == key) item.category = model::Category{};
    }
    if (app.view.category == key) app.view = model::View{};
    app.list_changed = true;
}

}  // namespace harvel::app
