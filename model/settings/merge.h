#pragma once
// What the options window hands back when it closes, merged into settings
// that went on changing while it was open (window state, histories, the
// automation channel): only what the user changed in the window replaces
// the live value. Beside it the two small edits the program makes to the
// live settings itself: a category's remembered folder and the histories.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories/category.h"
#include "model/settings/settings.h"

namespace harvel::model {

// The address and folder histories hold the newest first, this many at most.
inline constexpr std::size_t history_length = 20;

// Member by member over the stored form: a member the window left as it
// found it keeps the live value. Secrets are compared as held, never by a
// freshly sealed form, so a token renewed while the window was open
// survives. When the merged form does not read back, the edited settings.
Settings merge_settings_edits(const Settings& live, const Settings& starting, const Settings& edited);

// A user's category keeps its folder in its own record (and the category
// table follows); a built-in one's pair moves to the end of "category_dirs".
// Nothing for the folder: the category has none of its own.
void set_category_folder(Settings& settings, const Category& category, std::optional<std::string> folder);

// The built-in categories back as shipped: the user's edits of Compressed,
// Documents, Music, Programs and Video and their folder pairs removed, and
// the process-wide tables set from the result.
void restore_builtin_categories(Settings& settings);

// True when the settings changed: a path, other than the folder the category
// already resolves to.
bool remember_category_folder(Settings& settings, const Category& category,
                              const std::optional<std::filesystem::path>& path,
                              const std::filesystem::path& default_folder);

// The trimmed text at the front, once; blank texts change nothing.
void remember_in_history(std::vector<std::string>& history, std::string_view text);

}  // namespace harvel::model
