#pragma once
// The Save to page's folder box: its text always belongs to the selected
// category, and it is written into the working copy before the selection
// changes, before the category windows open and once every frame. A text
// that is empty or names the category's default folder (trailing "/" aside)
// leaves the category without a folder of its own; any other is stored
// trimmed. A user's category's folder reaches the process-wide table at
// once; nothing moves when the stored folder is already that.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/options/options_state.h"
#include "model/categories/category.h"

namespace harvel::app::options {

// The selected key, the selection first cut to the last key.
model::Category selected_category(OptionsState& state);

// Where a category's downloads go when it has no folder of its own:
// General's is the default download folder, any other's is General's
// folder joined with the category's name.
std::filesystem::path default_folder_of(const model::Category& key, const OptionsState& state);

// The folder of its own the text gives the category; none for the default.
std::optional<std::string> own_folder(std::string_view text, const std::filesystem::path& default_folder);

void apply_category_folder(OptionsState& state);

// The typed folder applied, the other category selected, its folder shown.
void select_category(OptionsState& state, std::size_t index);

}  // namespace harvel::app::options
