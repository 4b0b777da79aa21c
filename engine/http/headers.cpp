// Names compared by ASCII case folding, and the two tests of a value: plain
// printable text, or anything a request may carry.

#include "engine/http/headers.h"

#include <algorithm>
#include <cctype>

namespace harvel::engine {

namespace {

// Matches header names without regard to case and sorts header values by the bytes they hold.
// Equality and ordering both compare bytes through the same lower-casing, so HeaderMap's keys and
// HeaderList's searches agree on which names are the same. HeaderList's look-ups walk the lines in
// the order they were added.
unsigned char lower(unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); }

}  // namespace

bool header_name_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return lower(x) == lower(y);
           });
}

// A strict order in which "ETag" and "etag" are neither less than the other, so a HeaderMap holds
// one entry for both.
bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
}

bool is_header_text(std::string_view value) {
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

bool is_valid_header_value(std::string_view value) {
    // Bytes are read as unsigned: 0xE9 is 233 and passes, where a signed char would be negative
    // and fail the 0x20 test.
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); });
}

void HeaderList::add(std::string name, std::string value) {
    lines.emplace_back(std::move(name), std::move(value));
}

bool HeaderList::contains(std::string_view name) const { return first(name).has_value(); }

// The view points into `lines`, so adding a line may leave it dangling. A header present with an
// empty value still gives a value, not nullopt.
std::optional<std::string_view> HeaderList::first(std::string_view name) const {
    for (const auto& [key, value] : lines)
        if (header_name_equal(key, name)) return value;
    return std::nullopt;
}

std::vector<std::string_view> HeaderList::all(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const auto& [key, value] : lines)
        if (header_name_equal(key, name)) values.push_back(value);
    return values;
}

}  // namespace harvel::engine
