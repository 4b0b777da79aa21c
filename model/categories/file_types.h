#pragma once
// File types as categories hold them: lower-case extensions without the
// dot, where a trailing "*" makes a prefix ("r0*" is r0 and every extension
// that begins with it). The lists the built-in kinds ship with, the reading
// of a list the user typed, and the match of one extension against a type.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories/category.h"

namespace harvel::model {

// The shipped list of a built-in kind, in order; empty for General,
// Torrents and Custom.
std::span<const std::string_view> shipped_category_types(CategoryKind kind);

// The types in a typed text: pieces split at Unicode white space, "," and
// ";", each stripped of leading "*." and then "." and lower-cased (ASCII);
// empty pieces dropped, order and duplicates kept.
std::vector<std::string> parse_category_types(std::string_view text);

// The text with its ASCII letters lowered, as types are kept.
std::string ascii_lowered(std::string_view text);

// Whether an extension (any case) is claimed by a type; a lone "*" claims
// every extension, the empty one too.
bool type_claims_extension(std::string_view type, std::string_view extension);

}  // namespace harvel::model
