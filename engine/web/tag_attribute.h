#pragma once
// Reading an attribute out of one HTML tag by plain scanning, for the few
// places that need one value from a known tag and no document tree.

#include <optional>
#include <string_view>

namespace harvel::engine {

// The value of attribute `name` (letter case ignored) in `tag`, the text of
// one tag with or without its '<' and '>'. Values may be double-quoted,
// single-quoted or bare; an attribute without "=" has the empty value.
// Attributes are read in order, so a name inside another attribute's quoted
// value is never taken for an attribute. The value comes back as written
// (entities not decoded); an unclosed quote runs to the end of the tag.
std::optional<std::string_view> tag_attribute(std::string_view tag, std::string_view name);

}  // namespace harvel::engine
