#pragma once
// What a category is called where it is shown: its name (the user's
// rename of a built-in kind counts, translation does not) and its label
// (translated unless renamed). A user's category no longer in the tables
// is named "?".

#include <string>

#include "model/categories/category.h"

namespace harvel::model {

std::string category_name(const Category& key);
std::string category_label(const Category& key);

}  // namespace harvel::model
