/*
 * Builds the names and texts of a category from its kind, the translations and the published
 * tables. If Music is renamed to "Songs", both its name and its label become "Songs", while the
 * English name stays "Music" and so still finds its folder entry.
 */
#include "model/categories/category_names.h"

#include "i18n/tr.h"
#include "model/categories/category_tables.h"
#include "model/display_texts.h"

namespace harvel::model {
namespace {

constexpr std::string_view unknown_custom_name = "?";

// The built-in kind's name as the user renamed it, if they did.
std::optional<std::string> edited_name(const Category& key) {
    auto edit = builtin_edit(key);
    // The lookup returned a copy, so moving the name out leaves the table untouched.
    return edit ? std::move(edit->name) : std::nullopt;
}

}  // namespace

std::string Category::english_name() const {
    // This does not loop back, because category_name answers a custom key from its record.
    if (is_custom()) return category_name(*this);
    return std::string(category_kind_name(kind));
}

std::string Category::display_name() const {
    if (is_custom()) return {};
    return i18n::tr(category_kind_name(kind));
}

std::string Category::description() const {
    switch (kind) {
        case CategoryKind::General: return i18n::tr("The file types that are not listed in any other category");
        case CategoryKind::Torrents: return i18n::tr("Torrent downloads (magnet links and .torrent files)");
        default: return types_text(category_types(*this));
    }
}

std::string category_name(const Category& key) {
    if (key.is_custom()) {
        auto custom = custom_category(key.id);
        return custom ? std::move(custom->name) : std::string(unknown_custom_name);
    }
    return edited_name(key).value_or(std::string(category_kind_name(key.kind)));
}

std::string category_label(const Category& key) {
    if (key.is_custom()) return category_name(key);
    // A rename is shown as typed, so it must be tried before the translation.
    if (auto name = edited_name(key)) return std::move(*name);
    return key.display_name();
}

}  // namespace harvel::model
