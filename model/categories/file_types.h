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

// The pieces of a typed list of file types, letter case kept: split at
// Unicode white space, "," and ";", each stripped of every leading "*."
// and then every leading "."; empty pieces dropped, order and duplicates
// kept. The media dialogs show their filters this way.
std::vector<std::string_view> split_type_list(std::string_view text);

// The pieces of `split_type_list`, lower-cased (ASCII), as categories keep them.
std::vector<std::string> parse_category_types(std::string_view text);

// The text with its ASCII letters lowered, as types are kept.
std::string ascii_lowered(std::string_view text);

// Whether an extension (any case) is claimed by a type; a lone "*" claims
// every extension, the empty one too.
bool type_claims_extension(std::string_view type, std::string_view extension);

}  // namespace harvel::model
