// Sizes and transfer rates in the interface's language.
#include "i18n/size_texts.h"

#include <cmath>
#include <string_view>

#include "i18n/format_named.h"
#include "i18n/number_format.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"

namespace harvel::i18n {

namespace {

constexpr std::uint16_t size_digits = 2;
constexpr std::uint16_t precise_digits = 3;
constexpr std::uint16_t speed_digits = 3;

// The unit must contain "{n}": unit_text replaces it in place, and std::string::replace throws
// when the position was not found.
struct Scaled {
    double value;
    std::string_view unit;  // the English unit text, "{n} KB"
};

// "{n} KB" in English with the number put in; the catalogue's unit row in
// any other language.
std::string unit_text(const Scaled& scaled, std::uint16_t digits) {
    if (ui_language() == "en") {
        std::string text(scaled.unit);
        return text.replace(text.find("{n}"), 3, plain_decimal(scaled.value, digits));
    }
    return application_catalog().format_unit(ui_locale_index(), scaled.value, digits, scaled.unit);
}

// The largest unit is tested first. 1536 bytes give 1.5 KB, and amounts below 1024 stay fractions
// of a KB: 512 gives 0.5.
Scaled in_units(std::uint64_t bytes) {
    const auto count = static_cast<double>(bytes);
    if (bytes >= gigabyte) return {count / static_cast<double>(gigabyte), "{n} GB"};
    if (bytes >= megabyte) return {count / static_cast<double>(megabyte), "{n} MB"};
    return {count / static_cast<double>(kilobyte), "{n} KB"};
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
    // Counts below 1 KB go through the plural rows instead, since a whole number of bytes needs
    // "byte" or "bytes" and no fraction.
    if (bytes >= kilobyte) return unit_text(in_units(bytes), size_digits);
    return tr_n(bytes, "{n} byte", "{n} bytes");
}

std::string size_text_precise(std::uint64_t bytes) {
    return unit_text(in_units(bytes), precise_digits);
}

std::string estimated_size_text(const std::string& size) {
    return format_named(tr("about {size}"), {{"size", size}});
}

std::string speed_text(double bytes_per_second) {
    // The negated test matters: NaN compares false with everything, so `bytes_per_second <= 0`
    // would let it through.
    if (!(bytes_per_second > 0)) bytes_per_second = 0;  // also NaN
    const bool megabytes = bytes_per_second >= static_cast<double>(megabyte);
    // The unit changes exactly at 1048576 bytes a second; 1572864 reads as 1.5 MB/sec.
    const Scaled scaled =
        megabytes ? Scaled{bytes_per_second / static_cast<double>(megabyte), "{n} MB/sec"}
                  : Scaled{bytes_per_second / static_cast<double>(kilobyte), "{n} KB/sec"};
    return unit_text(scaled, speed_digits);
}

}  // namespace harvel::i18n
