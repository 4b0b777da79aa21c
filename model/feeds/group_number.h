#pragma once
// A number read out of one capture group of a regular-expression match: the
// season and episode reader's one reading of its groups.

#include <re2/stringpiece.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace harvel::model::rss {

// `groups` as RE2::Match fills them (index 0 the whole match). An optional
// "+" and one or more ASCII digits up to 4,294,967,295; none for a group the
// match lacks or that took no part in it, an empty text, a sign alone, a
// "-", any other character or a value too large.
std::optional<std::uint32_t> group_number(std::span<const re2::StringPiece> groups,
                                          std::size_t index);

}  // namespace harvel::model::rss
