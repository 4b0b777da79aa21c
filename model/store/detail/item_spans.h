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
    // Where the rows after the first ones stand, unscanned, when the scan
    // left them for later: from past the comma after the last row found
    // to the array's ']'.
    std::optional<TextSpan> unscanned;
};

// The spans of the rows of the one "items" array of the top-level object
// (or the second element of the array form). None when there is no such
// array, when "items" stands twice or under an escaped key, when anything
// but white space and one comma stands between rows, or when a row nests
// deeper than `deepest_row`.
//
// With `first_rows`, the scan of a list laid out as the list's writer lays
// it out stops after that many rows and goes on from the array's end,
// which it finds from the file's end: the rows between are `unscanned`,
// for `rows_between` to find later, and only what they are is unchecked.
std::optional<ItemSpans> item_spans(std::string_view text,
                                    std::size_t first_rows = static_cast<std::size_t>(-1));

// The spans of the rows in `unscanned`, found as `item_spans` finds them.
// From where the rows stop reading as rows (a text that is not JSON), the
// rest up to the array's end is one last span, which reads as no row.
std::vector<TextSpan> rows_between(std::string_view text, TextSpan unscanned);

// Rows nested deeper are left to the common read, which knows the limit.
inline constexpr std::size_t deepest_row = 64;

}  // namespace harvel::model::store::detail
