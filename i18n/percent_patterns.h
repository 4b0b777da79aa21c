#pragma once
// What stands before and after the number of a percentage, per locale. The
// table is ours rather than the locale data's percent patterns: it fixes the
// spacing and marks the interface has always shown.

#include <string_view>

namespace harvel::i18n {

struct PercentPattern {
    std::string_view prefix;
    std::string_view suffix = "%";
};

// The row for the canonical locale name, trying shorter names by dropping
// the last "-" piece; no prefix and "%" when nothing matches.
PercentPattern percent_pattern(std::string_view locale, bool latin_digits);

}  // namespace harvel::i18n
