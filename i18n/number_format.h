#pragma once
// Numbers in a locale's conventions: digits, grouping, decimal separator,
// sign and the percent pattern. A format is built once from regional
// preferences, learns the locale's own symbols from a sample number, and is
// shared read-only between threads afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/regional_prefs.h"

namespace harvel::i18n {

struct NumberParts {
    std::string sign{};     // as the locale writes it; always shown in front
    std::string number{};   // the output without the sign
    std::string integer{};  // the first integer-digits part
    std::string group{};    // the first group separator written
    std::string decimal{};  // the first decimal separator written
};

// A decimal number as text: an optional "-", digits, and optionally "." and
// fraction digits, all of which count (1.50 has two fraction digits).
struct DecimalNumber {
    std::string text;
};

// The exact value written with `digits` fraction digits, ties to even; none
// for an infinite or NaN value. A value that rounds to zero has no sign.
std::optional<DecimalNumber> decimal_from_f64(double value, std::uint16_t digits);

// The value as English writes it: plain digits, "." and no grouping; "NaN",
// "∞" or "-∞" for a value that is no number.
std::string plain_decimal(double value, std::uint16_t digits);

class NumberFormat {
public:
    explicit NumberFormat(const RegionalPrefs& prefs);
    static NumberFormat for_tag(std::string_view tag);
    ~NumberFormat();
    NumberFormat(NumberFormat&&) noexcept;
    NumberFormat& operator=(NumberFormat&&) noexcept;

    std::string decimal(double value, std::uint16_t digits) const;
    // `fraction` × 100 in the locale's percent pattern.
    std::string percent(double fraction, std::uint16_t digits) const;
    std::string integer(std::uint64_t value) const;
    std::string format(const DecimalNumber& number) const;
    NumberParts format_parts(const DecimalNumber& number) const;

    // The canonical locale name the format was built for.
    const std::string& locale() const { return locale_; }

private:
    struct Formatter;
    std::string locale_;
    std::unique_ptr<const Formatter> formatter_;  // none: numbers are written plainly
    std::optional<std::string> group_override_;
    std::optional<std::string> decimal_override_;
    std::string percent_prefix_;
    std::string percent_suffix_ = "%";
};

using SharedNumberFormat = std::shared_ptr<const NumberFormat>;

}  // namespace harvel::i18n
