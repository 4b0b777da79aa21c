#pragma once
// A system's or browser's language tag (fa-IR, sr_RS.UTF-8@latin, zh-TW)
// as the catalogue codes to try for it, most specific first.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

// Never empty.
std::vector<std::string> locale_candidates(std::string_view tag);

// Two ASCII letters or three ASCII digits.
bool is_region_subtag(std::string_view text);

}  // namespace harvel::i18n
