#pragma once
// A download rule's `must` or `must_not` pattern, compiled as a regular
// expression when the rule asks for one. RE2 runs in linear time and the
// compiled program is held to 1 MiB, so no pattern a user types can hang
// the feed reader or take its memory; a pattern that does not compile gives
// RE2's own words, which the rule shows as its error, save one too large
// for the bound, which names the bound.

#include <re2/re2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace harvel::model::rss {

// The bound on a rule's compiled program.
inline constexpr std::int64_t rule_regex_memory = std::int64_t{1} << 20;

// Case-insensitive, UTF-8, with RE2's defaults otherwise ("^" and "$" at
// the ends of the text, "." short of a line feed). The caller keeps the
// result for as long as it matches with it.
std::expected<std::unique_ptr<const re2::RE2>, std::string> rule_regex(std::string_view pattern);

}  // namespace harvel::model::rss
