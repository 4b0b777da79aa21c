#pragma once
// The category editor's rules, without a window: the labels every clash
// is checked against, a typed list of file types made tidy, whether a
// name is already another category's, the editor filled for a category,
// and an accepted edit or a deletion written into the settings (the
// process-wide tables republished from them).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories/category.h"
#include "model/settings/settings.h"

namespace harvel::model {

// The labels of all categories: the built-in ones first, then the user's.
std::vector<std::string> category_names();

// "*.mp4, .MKV; r0*" becomes "mp4 MKV r0*": the pieces of `split_type_list`
// joined by single blanks, letter case and order kept.
std::string normalize_type_list(std::string_view text);

// The editor's fields as typed; no kind while a new category is added.
struct CategoryEditor {
    std::string name;
    std::string types;
    std::string folder;
    std::optional<CategoryKind> kind;
    std::uint32_t id = 0;  // a user's category's id
    bool focused = false;  // the name box had the focus once

    // The editor of an existing category: its label, its types (for
    // General and Torrents the line that says what they hold) and folder.
    static CategoryEditor for_category(const Category& key, const Settings& settings,
                                       const std::filesystem::path& downloads_folder);
};

// General and Torrents keep their names and types; only the folder changes.
bool category_locked(const CategoryEditor& editor);

// Whether the trimmed name is another category's label or its translation,
// compared in Unicode lower case; the label of the category being edited
// (`current`) never clashes.
bool category_name_taken(std::string_view name, std::span<const std::string> labels, std::string_view current);

// What OK hands on: the name and folder trimmed, the types normalised.
struct AcceptedCategory {
    std::string name;
    std::string types;
    std::string folder;
    std::optional<CategoryKind> kind;
    std::uint32_t id = 0;
};
AcceptedCategory accept_category(const CategoryEditor& editor);

// Writes the edit into the settings and republishes the tables; the key
// of the category made or changed. A built-in name or type list equal to
// the shipped one, and a folder equal to the default one, are not stored.
Category apply_category_edit(Settings& settings, const AcceptedCategory& edit,
                             const std::filesystem::path& downloads_folder);

// A user's category leaves the list, a built-in one is marked deleted;
// General and Torrents are never deleted (false then).
bool delete_category(Settings& settings, const Category& key);

}  // namespace harvel::model
