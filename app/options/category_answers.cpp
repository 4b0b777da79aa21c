#include "app/options/category_answers.h"

#include <algorithm>
#include <vector>

#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/settings/merge.h"

namespace harvel::app::options {
namespace {

void cut_selection(OptionsState& state, std::size_t keys) {
    state.category_selected = std::min(state.category_selected, keys == 0 ? 0 : keys - 1);
}

}  // namespace

std::string folder_text(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

std::string selected_folder_text(const OptionsState& state) {
    const std::vector<model::Category> keys = model::category_keys();
    const model::Category key = keys.empty() ? model::Category{} : keys[std::min(state.category_selected, keys.size() - 1)];
    return folder_text(model::category_folder(key, state.downloads_folder, state.working.category_dirs));
}

void accept_category_edit(OptionsState& state, const model::AcceptedCategory& edit) {
    const model::Category key = model::apply_category_edit(state.working, edit, state.downloads_folder);
    const std::vector<model::Category> keys = model::category_keys();
    if (const auto at = std::find(keys.begin(), keys.end(), key); at != keys.end())
        state.category_selected = static_cast<std::size_t>(at - keys.begin());
    cut_selection(state, keys.size());
    state.category_folder_text = selected_folder_text(state);
}

void restore_categories(OptionsState& state) {
    model::restore_builtin_categories(state.working);
    cut_selection(state, model::category_keys().size());
    state.category_folder_text = selected_folder_text(state);
}

}  // namespace harvel::app::options
