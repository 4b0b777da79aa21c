// Sizes and transfer rates.
#include "i18n/number_format.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "model/display_texts.h"

namespace harvel::model {

namespace {

constexpr std::uint16_t size_digits = 2;
constexpr std::uint16_t precise_digits = 3;
constexpr std::uint16_t speed_digits = 3;

struct Scaled {
    double value;
    std::string_view unit;  // the English unit text, "{n} KB"
};

bool english() { return i18n::ui_language() == "en"; }

// "{n} KB" in English with the number put in; the catalogue's unit row in
// any other language.
std::string unit_text(const Scaled& scaled, std::uint16_t digits) {
    if (english()) {
        std::string text(scaled.unit);
        return text.replace(text.find("{n}"), 3, i18n::plain_decimal(scaled.value, digits));
    }
    return i18n::application_catalog().format_unit(i18n::ui_locale_index(), scaled.value, digits,
                                                   scaled.unit);
}

Scaled in_units(std::uint64_t bytes) {
    const auto count = static_cast<double>(bytes);
    if (bytes >= gigabyte) return {count / static_cast<double>(gigabyte), "{n} GB"};
    if (bytes >= megabyte) return {count / static_cast<double>(megabyte), "{n} MB"};
    return {count / static_cast<double>(kilobyte), "{n} KB"};
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
    if (bytes >= kilobyte) return unit_text(in_units(bytes), size_digits);
    // "Bytes" is never singular in English.
    if (english()) return std::to_string(bytes) + " Bytes";
    return i18n::tr_n(bytes, "{n} byte", "{n} bytes");
}

std::string size_text_precise(std::uint64_t bytes) {
    return unit_text(in_units(bytes), precise_digits);
}

std::string speed_text(double bytes_per_second) {
    const bool megabytes = bytes_per_second >= static_cast<double>(megabyte);
    const Scaled scaled =
        megabytes ? Scaled{bytes_per_second / static_cast<double>(megabyte), "{n} MB/sec"}
                  : Scaled{bytes_per_second / static_cast<double>(kilobyte), "{n} KB/sec"};
    return unit_text(scaled, speed_digits);
}

std::string types_text(std::span<const std::string> types) {
    std::string text;
    for (const std::string& type : types) {
        if (!text.empty()) text += ' ';
        text += type;
    }
    return text;
}

}  // namespace harvel::model
