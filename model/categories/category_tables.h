#pragma once
// The process-wide category tables every window reads: the user's own
// categories and the edits of the built-in ones, as the settings last gave
// them, and the index of file types that names a file's category. A change
// counter lets a window that caches a category list see when to rebuild it.
// Any thread may read; every copy handed out is the caller's own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories/category.h"
#include "model/categories/category_records.h"

namespace harvel::model {

// Replace a table with the settings' list, unless it equals the current one
// (then nothing moves, the index included).
void set_custom_categories(std::span<const CustomCategory> list);
void set_builtin_edits(std::span<const BuiltinEdit> list);

// Raised by one at each replacement of either table.
std::uint64_t category_change_count();

// The first entry with that id or that category, in table order.
std::optional<CustomCategory> custom_category(std::uint32_t id);
std::optional<BuiltinEdit> builtin_edit(const Category& key);

// False for a custom key; for a built-in one, its edit's "deleted" flag.
bool builtin_deleted(const Category& key);

// Compressed … Torrents (those not deleted), then one key per custom
// category in table order: the keys that can own file types.
std::vector<Category> typed_category_keys();
// General, then the typed keys: the order in which choices list them.
std::vector<Category> category_keys();

// The shipped list of a built-in kind, or a custom category's typed list
// (empty when the id is unknown).
std::vector<std::string> default_category_types(const Category& key);
std::string default_category_types_text(const Category& key);
// The edit's own types when it has them, else the default ones.
std::vector<std::string> category_types(const Category& key);

// The first typed key, in index order, one of whose types claims the
// text after the name's last dot; General when none does or there is no dot.
Category category_for_file_name(std::string_view file_name);

}  // namespace harvel::model
