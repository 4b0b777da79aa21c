#pragma once
// A category named by text: by its stored English name, as the list file
// and the category requests name it, or as links from the browser and the
// command line may give it (the English name in any case, or the label
// shown in menus, lower-cased).

#include <optional>
#include <span>
#include <string_view>

#include "model/categories/category.h"

namespace harvel::model {

// The first key whose English name is the text byte for byte.
std::optional<Category> category_by_english_name(std::span<const Category> keys,
                                                        std::string_view text);
// The first key whose English name is the text ignoring ASCII case, or
// whose label, fully lower-cased, is the text.
std::optional<Category> category_by_name(std::span<const Category> keys, std::string_view text);

}  // namespace harvel::model
