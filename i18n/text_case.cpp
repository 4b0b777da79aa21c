/*
 * Lower-cases UTF-8 text through ICU with an empty locale name, so that the result does not vary
 * with the user's language, and lowers only A to Z when ICU reports an error.
 */
#include "i18n/text_case.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <algorithm>

namespace harvel::i18n {

std::string unicode_lower(std::string_view text) {
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                              nullptr, status);
    if (U_SUCCESS(status)) return out;
    // Replaces whatever the sink received before the failure.
    out.assign(text);
    std::ranges::transform(out, out.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace harvel::i18n
