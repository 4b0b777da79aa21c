#include "app/options/category_folder_edit.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/options/category_answers.h"
#include "i18n/text_pieces.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/settings/merge.h"

namespace harvel::app::options {
namespace {

std::string_view without_trailing_slashes(std::string_view text) {
    while (text.size() > 1 && text.ends_with('/')) text.remove_suffix(1);
    return text;
}

// The folder of its own the working copy holds now; none for none.
std::optional<std::string> stored_folder(const model::Settings& working, const model::Category& key) {
    if (key.is_custom()) {
        const auto found = std::ranges::find(working.custom_categories, key.id, &model::CustomCategory::id);
        return found == working.custom_categories.end() ? std::nullopt : found->folder;
    }
    const std::string name = key.english_name();
    const auto found = std::ranges::find_if(working.category_dirs, [&](const auto& dir) { return std::get<0>(dir) == name; });
    if (found == working.category_dirs.end()) return std::nullopt;
    return std::get<1>(*found);
}

}  // namespace

model::Category selected_category(OptionsState& state) {
    const std::vector<model::Category> keys = model::category_keys();
    if (keys.empty()) return {};
    state.category_selected = std::min(state.category_selected, keys.size() - 1);
    return keys[state.category_selected];
}

std::filesystem::path default_folder_of(const model::Category& key, const OptionsState& state) {
    if (key.kind == model::CategoryKind::General) return state.downloads_folder;
    return model::category_subfolder(key, model::category_base_folder(state.downloads_folder,
                                                                      state.working.category_dirs));
}

std::optional<std::string> own_folder(std::string_view text, const std::filesystem::path& default_folder) {
    const std::string_view trimmed = i18n::trim_unicode_space(text);
    if (trimmed.empty()) return std::nullopt;
    if (without_trailing_slashes(trimmed) == without_trailing_slashes(default_folder.string())) return std::nullopt;
    return std::string(trimmed);
}

void apply_category_folder(OptionsState& state) {
    const model::Category key = selected_category(state);
    std::optional<std::string> folder = own_folder(state.category_folder_text, default_folder_of(key, state));
    if (stored_folder(state.working, key) == folder) return;
    model::set_category_folder(state.working, key, std::move(folder));
}

void select_category(OptionsState& state, std::size_t index) {
    apply_category_folder(state);
    state.category_selected = index;
    selected_category(state);
    state.category_folder_text = selected_folder_text(state);
}

}  // namespace harvel::app::options
