/*
 * Carries a category from the settings into an editor and back again. An editor is filled for a
 * key, its name is tested against the labels, its fields are tidied on acceptance, and the result
 * is written into the settings. Labels, types and user names are looked up in the process-wide
 * tables, not in the settings passed in, so each change to the settings is followed by a republish
 * before anything is looked up for it.
 */
#include "model/categories/category_edit.h"

#include <algorithm>

#include "i18n/text_case.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"
#include "model/categories/file_types.h"
#include "model/display_texts.h"
#include "model/settings/merge.h"

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

bool locked_kind(CategoryKind kind) { return kind == CategoryKind::General || kind == CategoryKind::Torrents; }

std::string without_trailing_separators(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

void republish(const Settings& settings) {
    set_custom_categories(settings.custom_categories);
    set_builtin_edits(settings.builtin_categories);
}

// Finds the key's edit or appends a blank one. The reference points into the vector, so it must
// not be used once entries are added or erased.
BuiltinEdit& edit_of(Settings& settings, const Category& key) {
    auto found = std::find_if(settings.builtin_categories.begin(), settings.builtin_categories.end(),
                              [&](const BuiltinEdit& edit) { return edit.category == key; });
    if (found != settings.builtin_categories.end()) return *found;
    return settings.builtin_categories.emplace_back(BuiltinEdit{key, std::nullopt, std::nullopt, false});
}

// An edit that changes nothing is not kept.
void drop_empty_edits(Settings& settings) {
    std::erase_if(settings.builtin_categories,
                  [](const BuiltinEdit& edit) { return !edit.name && !edit.types && !edit.deleted; });
}

}  // namespace

std::vector<std::string> category_names() {
    std::vector<std::string> labels;
    for (const Category& key : category_keys()) labels.push_back(category_label(key));
    return labels;
}

std::string normalize_type_list(std::string_view text) {
    std::string joined;
    for (std::string_view piece : split_type_list(text)) {
        if (!joined.empty()) joined += ' ';
        joined += piece;
    }
    return joined;
}

CategoryEditor CategoryEditor::for_category(const Category& key, const Settings& settings,
                                            const fs::path& downloads_folder) {
    CategoryEditor editor;
    editor.name = category_label(key);
    // For a locked kind this is a sentence, not a type list. It does no harm on the way back,
    // since apply_category_edit skips name and types for these kinds.
    editor.types = locked_kind(key.kind) ? key.description() : types_text(category_types(key));
    editor.folder = category_folder(key, downloads_folder, settings.category_dirs).string();
    editor.kind = key.kind;
    editor.id = key.id;
    return editor;
}

bool category_locked(const CategoryEditor& editor) { return editor.kind && locked_kind(*editor.kind); }

bool category_name_taken(std::string_view name, std::span<const std::string> labels, std::string_view current) {
    const std::string typed = i18n::unicode_lower(i18n::trim_blanks(name));
    const std::string own = i18n::unicode_lower(current);
    for (const std::string& label : labels) {
        const std::string lower = i18n::unicode_lower(label);
        const std::string translated = i18n::unicode_lower(i18n::tr(label));
        if (lower != typed && translated != typed) continue;
        // With "Music" as the current label, typing "music" matches that label but is excused
        // here, so a change of letter case alone is accepted. A new category has an empty current
        // label and gets no such excuse.
        if (!own.empty() && (lower == own || translated == own)) continue;
        return true;
    }
    return false;
}

AcceptedCategory accept_category(const CategoryEditor& editor) {
    return {std::string(i18n::trim_blanks(editor.name)), normalize_type_list(editor.types),
            std::string(i18n::trim_blanks(editor.folder)), editor.kind, editor.id};
}

Category apply_category_edit(Settings& settings, const AcceptedCategory& edit, const fs::path& downloads_folder) {
    Category key;
    if (!edit.kind) {
        // The new id is one past the highest in the list: ids 2 and 5 give 6, and an empty list
        // gives 1.
        std::uint32_t highest = 0;
        for (const auto& custom : settings.custom_categories) highest = std::max(highest, custom.id);
        key = Category::custom(highest + 1);
        settings.custom_categories.push_back({key.id, edit.name, edit.types, std::nullopt});
    } else if (*edit.kind == CategoryKind::Custom) {
        key = Category::custom(edit.id);
        for (auto& custom : settings.custom_categories) {
            if (custom.id != edit.id) continue;
            custom.name = edit.name;
            custom.types = edit.types;
        }
    } else {
        key = Category{*edit.kind, 0};
        if (!locked_kind(*edit.kind)) {
            // An empty name, the English name and its translation all count as no rename. Storing
            // nothing then lets the label go on following the language.
            const bool own_name = edit.name.empty() || edit.name == key.english_name() || edit.name == key.display_name();
            // Letter case is ignored but order is not, so the shipped types typed in another order
            // are stored as an edit.
            const bool shipped_types = ascii_lowered(edit.types) == ascii_lowered(default_category_types_text(key));
            BuiltinEdit& stored = edit_of(settings, key);
            stored.name = own_name ? std::nullopt : std::optional<std::string>(edit.name);
            stored.types = shipped_types ? std::nullopt : std::optional<std::string>(edit.types);
            // Putting back both name and types can leave an entry that says nothing, which goes
            // here unless it is marked deleted. Erasing may move the entries, so this must follow
            // the last use of the reference above.
            drop_empty_edits(settings);
        }
    }
    // The tables first: a new user's category's default folder needs its name.
    republish(settings);
    // The default folder is measured from what ships, never from a folder
    // stored before: General's is the downloads folder itself.
    const std::string folder = without_trailing_separators(edit.folder);
    const fs::path base = key.kind == CategoryKind::General
                              ? downloads_folder
                              : category_base_folder(downloads_folder, settings.category_dirs);
    // With /home/a/Downloads as the base, Music's default is /home/a/Downloads/Music. Typing that
    // path, with or without a trailing slash, hands on no folder, so the category keeps following
    // the base.
    const std::string default_folder = without_trailing_separators(category_subfolder(key, base).string());
    const bool default_kept = folder.empty() || folder == default_folder;
    set_category_folder(settings, key, default_kept ? std::nullopt : std::optional<std::string>(folder));
    // A user's category keeps its folder in its own record, so the table published above is out of
    // date once the folder is set.
    republish(settings);
    return key;
}

bool delete_category(Settings& settings, const Category& key) {
    if (locked_kind(key.kind)) return false;
    if (key.is_custom()) {
        std::erase_if(settings.custom_categories, [&](const CustomCategory& custom) { return custom.id == key.id; });
    } else {
        // A built-in kind has no record to remove, so the mark goes on its edit, which is created
        // if needed. A rename or type list already stored there stays.
        edit_of(settings, key).deleted = true;
    }
    republish(settings);
    return true;
}

}  // namespace harvel::model
