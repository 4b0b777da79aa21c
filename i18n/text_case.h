// Letter case for comparing what people type with names: Unicode's full
// lower-case mapping in the root locale (ICU), the one every search, sort
// and name comparison of the program uses.
#pragma once

#include <string>
#include <string_view>

namespace harvel::i18n {

// Invalid UTF-8 or an ICU failure falls back to ASCII lower-casing.
std::string unicode_lower(std::string_view text);

}  // namespace harvel::i18n
