// English written directly, without ICU; every other interface language
// through the catalogue's current number format.

#include "i18n/ui_numbers.h"

#include <cmath>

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
    if (english_interface()) return plain_decimal(fraction * 100, fraction_digits) + "%";
    return application_catalog().number_format()->percent(fraction, fraction_digits);
}

std::string format_integer(std::uint64_t value) {
    if (english_interface()) return std::to_string(value);
    return application_catalog().number_format()->integer(value);
}

}  // namespace harvel::i18n
