// English written directly, without ICU; every other interface language
// through the catalogue's current number format.

#include "i18n/ui_numbers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>

#include "i18n/bidi.h"
#include "i18n/number_format.h"
#include "i18n/ui_locale.h"

namespace harvel::i18n {

namespace {

bool english_interface() { return ui_language() == "en"; }

}  // namespace

std::string format_decimal(double value, std::uint16_t fraction_digits) {
    if (english_interface()) return plain_decimal(value, fraction_digits);
    return application_catalog().number_format()->decimal(value, fraction_digits);
}

std::string format_percent(double fraction, std::uint16_t fraction_digits) {
    // The multiplication is done here only for English: the number format's percent takes the
    // fraction itself, so 0.256 is passed on as it is and still shows as 25.6.
    if (english_interface()) return plain_decimal(fraction * 100, fraction_digits) + "%";
    return application_catalog().number_format()->percent(fraction, fraction_digits);
}

std::string format_integer(std::uint64_t value) {
    if (english_interface()) return std::to_string(value);
    return application_catalog().number_format()->integer(value);
}

std::string ui_digits(std::string_view ascii) {
    if (english_interface()) return std::string(ascii);
    // One digit alone is never grouped: the number format's own digits.
    std::array<std::string, 10> digits;
    // Strings and not chars, because a digit such as ۱ takes two bytes in UTF-8.
    for (std::uint64_t d = 0; d < digits.size(); ++d) digits[d] = format_integer(d);
    std::string shown;
    for (const char c : ascii) {
        // Digits are replaced one by one and never read as a number, so leading zeros survive and
        // "2024-01-05" keeps its shape.
        if (c >= '0' && c <= '9') shown += digits[static_cast<std::size_t>(c - '0')];
        else shown += c;
    }
    return shown;
}

std::string ui_digits_ltr(std::string_view ascii) { return isolate_ltr(ui_digits(ascii)); }

std::string ascii_digits(std::string_view text) {
    std::string out;
    // The result never outgrows the text: a digit shrinks to one byte and everything else is
    // copied as it stands.
    out.reserve(text.size());
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        // A negative c marks ill-formed bytes; they skip the digit test and are copied unchanged
        // below.
        if (const auto value = c >= 0 ? digit_value(static_cast<char32_t>(c)) : std::nullopt) {
            out += static_cast<char>('0' + *value);
        } else {
            // U8_NEXT has already moved `at`, so start to `at` covers the whole character, however
            // many bytes it has.
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
        }
    }
    return out;
}

std::optional<int> digit_value(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    // Only the decimal digit category counts, so a superscript such as ² is refused and stays in
    // the text for the field's reader to reject.
    if (u_charType(point) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
    const std::int32_t value = u_charDigitValue(point);
    if (value < 0 || value > 9) return std::nullopt;
    return value;
}

}  // namespace harvel::i18n
