#pragma once
// The answers of the two category windows the Options window opens above
// itself: the category editor's OK and "yes" to restoring the built-in
// categories. Both change the working copy and the process-wide category
// tables at once (so every list shows the change while the window is
// open), then put the Save to page's selection and folder text right.

#include <filesystem>
#include <string>

#include "app/options/options_state.h"
#include "model/categories/category_edit.h"

namespace harvel::app::options {

// The folder as the pages show it: with one "/" at its end.
std::string folder_text(const std::filesystem::path& folder);

// The selected category's folder as its text.
std::string selected_folder_text(const OptionsState& state);

// The edited category applied and selected (the selection stays when it
// is not among the keys).
void accept_category_edit(OptionsState& state, const model::AcceptedCategory& edit);

// The shipped built-in categories back; the selection cut to the list.
void restore_categories(OptionsState& state);

}  // namespace harvel::app::options
