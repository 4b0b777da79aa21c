#pragma once
// Where the rows of a list file's text stand, found by a cheap scan that
// only follows strings and brackets, so that the rows can be read apart on
// several threads. The scan trusts nothing it cannot tell: whatever it
// finds unusual gives no spans, and the text is read the common way.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::model::store::detail {

struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;  // just past the last byte
};

struct ItemSpans {
    std::size_t open = 0;   // the offset of the "items" array's '['
    std::size_t close = 0;  // the offset of its ']'
    std::vector<TextSpan> rows;
};

// The spans of the rows of the one "items" array of the top-level object
// (or the second element of the array form). None when there is no such
// array, when "items" stands twice or under an escaped key, when anything
// but white space and one comma stands between rows, or when a row nests
// deeper than `deepest_row`.
std::optional<ItemSpans> item_spans(std::string_view text);

// Rows nested deeper are left to the common read, which knows the limit.
inline constexpr std::size_t deepest_row = 64;

}  // namespace harvel::model::store::detail
