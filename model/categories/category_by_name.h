#pragma once
// A category named by text, as the category requests, links from the
// browser and the command line may give it: the English name in any case,
// or the label shown in menus, lower-cased.

#include <optional>
#include <span>
#include <string_view>

#include "model/categories/category.h"

namespace harvel::model {

// The first key whose English name is the text ignoring ASCII case, or
// whose label, fully lower-cased, is the text.
std::optional<Category> category_by_name(std::span<const Category> keys, std::string_view text);

}  // namespace harvel::model
