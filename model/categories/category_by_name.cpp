/*
 * Resolves text to a key by walking the caller's list in order, so the earliest match wins and
 * unmatched text gives no value.
 */
#include "model/categories/category_by_name.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "model/categories/category_names.h"

namespace harvel::model {
namespace {

template <class Matches>
std::optional<Category> first_key(std::span<const Category> keys, Matches matches) {
    auto found = std::ranges::find_if(keys, matches);
    return found == keys.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

std::optional<Category> category_by_name(std::span<const Category> keys, std::string_view text) {
    return first_key(keys, [text](const Category& key) {
        // Only the label is lowered here, so text meant for a label must arrive in lower case.
        return engine::equals_ascii_nocase(key.english_name(), text) ||
               engine::unicode_lower(category_label(key)) == text;
    });
}

}  // namespace harvel::model
