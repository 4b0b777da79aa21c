// ICU's output split by field: the sample that learns the locale's symbols,
// the user's separators swapped in, the sign with its direction marks apart.

#include "i18n/number_format.h"

#include <unicode/numberformatter.h>
#include <unicode/ures.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "i18n/percent_patterns.h"

namespace harvel::i18n {

namespace {

namespace number = icu::number;

// Formatted once per format to learn the locale's digits and separators.
constexpr std::string_view sample_number = "-1234567.5";
// The locale data rounds to at most this many fraction digits; longer
// fractions are written plainly.
constexpr std::uint16_t icu_fraction_limit = 999;
// Fraction-digit counts the interface uses; their formatters are made once.
constexpr std::uint16_t prepared_fraction_digits = 4;

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Counts trailing zeros too, so "1.50" has two digits and is shown with two.
std::size_t fraction_digits(std::string_view decimal) {
    const auto point = decimal.find('.');
    return point == std::string_view::npos ? 0 : decimal.size() - point - 1;
}

// ICU answers any locale, falling back to the process's default one; a
// locale it has no data of its own for is written plainly instead.
bool locale_has_data(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, locale.getBaseName(), &status);
    // A fallback from a regional locale to its language still counts as data; only a drop to the
    // default does not.
    const bool found = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
    ures_close(bundle);
    return found;
}

bool is_direction_mark(char16_t c) { return c == u'\u200E' || c == u'\u200F' || c == u'\u061C'; }

// A half-open range of UTF-16 units in ICU's output, with the number field it belongs to.
struct Span {
    std::int32_t start;
    std::int32_t limit;
    std::int32_t field;
};

}  // namespace

// The index into prepared is the number of fraction digits. Minimum and maximum are equal, so ICU
// neither drops trailing zeros nor adds any. Longer fractions derive a formatter from base on each
// call.
struct NumberFormat::Formatter {
    number::LocalizedNumberFormatter base;
    std::array<number::LocalizedNumberFormatter, prepared_fraction_digits + 1> prepared;

    explicit Formatter(const icu::Locale& locale)
        : base(number::NumberFormatter::withLocale(locale)) {
        for (std::uint16_t d = 0; d <= prepared_fraction_digits; ++d)
            prepared[d] = base.precision(number::Precision::minMaxFraction(d, d));
    }

    // Takes the number as decimal text, so its digits do not pass through a double again. None
    // means that the caller writes the number plainly.
    std::optional<number::FormattedNumber> format(std::string_view decimal) const {
        const std::size_t digits = fraction_digits(decimal);
        if (digits > icu_fraction_limit) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const icu::StringPiece piece(decimal.data(), static_cast<std::int32_t>(decimal.size()));
        number::FormattedNumber formatted =
            digits <= prepared_fraction_digits
                ? prepared[digits].formatDecimal(piece, status)
                : base.precision(number::Precision::minMaxFraction(static_cast<int>(digits),
                                                                    static_cast<int>(digits)))
                      .formatDecimal(piece, status);
        if (U_FAILURE(status)) return std::nullopt;
        return formatted;
    }
};

std::optional<DecimalNumber> decimal_from_f64(double value, std::uint16_t digits) {
    if (!std::isfinite(value)) return std::nullopt;
    // Room for common values; to_chars fails when the text does not fit, and the buffer doubles.
    // 1e300 with no fraction digits needs 301 characters, so 64 grows to 128, 256 and then 512.
    std::string text(64 + digits, '\0');
    for (;;) {
        const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                                std::chars_format::fixed, digits);
        if (error == std::errc()) {
            text.resize(static_cast<std::size_t>(end - text.data()));
            break;
        }
        text.resize(text.size() * 2);
    }
    // A negative value that rounds to zero loses its minus: -0.004 with two digits is "-0.00" and
    // becomes "0.00".
    if (text.starts_with('-') && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return DecimalNumber{std::move(text)};
}

namespace {

// Called for values that are not finite, so one that is neither NaN nor positive is minus
// infinity.
std::string_view no_number_text(double value) { return std::isnan(value) ? "NaN" : value > 0 ? "∞" : "-∞"; }

}  // namespace

std::string plain_decimal(double value, std::uint16_t digits) {
    const auto number = decimal_from_f64(value, digits);
    return number ? number->text : std::string(no_number_text(value));
}

NumberFormat::NumberFormat(const RegionalPrefs& prefs) : locale_(prefs.locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(prefs.locale, status);
    // A malformed tag falls back to the root locale rather than failing.
    if (U_FAILURE(status) || locale.isBogus()) locale = icu::Locale::getRoot();
    if (locale_has_data(locale)) formatter_ = std::make_unique<const Formatter>(locale);

    // Must run before any override is set, because format_parts leaves out overridden separators
    // and the sample has to show the locale's own. Without a formatter the sample's integer is
    // empty, so latin is false and the user's separators are not applied.
    const NumberParts sample = format_parts(DecimalNumber{std::string(sample_number)});
    const bool latin = !sample.integer.empty() && sample.integer[0] >= '0' && sample.integer[0] <= '9';
    if (latin) {
        auto text_of = [](char32_t c) { return utf8(icu::UnicodeString(static_cast<UChar32>(c))); };
        // An override is stored only where it differs from the locale's separator; an unset one
        // means ICU's output is kept.
        if (prefs.decimal && text_of(*prefs.decimal) != sample.decimal)
            decimal_override_ = text_of(*prefs.decimal);
        // An empty group is a real choice: it is stored as an empty override, which removes the
        // separators.
        if (prefs.group) {
            const std::string group = utf8(icu::UnicodeString::fromUTF32(
                reinterpret_cast<const UChar32*>(prefs.group->data()),
                static_cast<std::int32_t>(prefs.group->size())));
            if (group != sample.group) group_override_ = group;
        }
        const std::string& group_in_force = group_override_ ? *group_override_ : sample.group;
        const std::string& decimal_in_force = decimal_override_ ? *decimal_override_ : sample.decimal;
        // Equal separators would make a number ambiguous, so the group gives way. With "," and "."
        // as the locale's group and decimal, choosing only "," as decimal turns the group into
        // ".", as in 1.234.567,5. Choosing only "." as group empties it instead, as in 1234567.5.
        if (group_in_force == decimal_in_force) {
            if (prefs.group)
                group_override_ = std::string();
            else if (decimal_in_force != sample.decimal)
                group_override_ = sample.decimal;  // the two separators trade places
            else
                group_override_ = std::string();
        }
    }
    const PercentPattern pattern = percent_pattern(locale_, latin);
    percent_prefix_ = pattern.prefix;
    percent_suffix_ = pattern.suffix;
}

NumberFormat NumberFormat::for_tag(std::string_view tag) {
    return NumberFormat(regional_prefs_from_tag(tag));
}

// Defaulted here, where Formatter is a complete type, as its deletion requires.
NumberFormat::~NumberFormat() = default;
NumberFormat::NumberFormat(NumberFormat&&) noexcept = default;
NumberFormat& NumberFormat::operator=(NumberFormat&&) noexcept = default;

// The plain fallback holds the unchanged text in number, minus included, and leaves the other
// parts empty.
NumberParts NumberFormat::format_parts(const DecimalNumber& number) const {
    NumberParts plain{.number = number.text};
    if (!formatter_) return plain;
    auto formatted = formatter_->format(number.text);
    if (!formatted) return plain;

    UErrorCode status = U_ZERO_ERROR;
    // This string may share memory with formatted, which must therefore stay alive and unchanged
    // while whole is in use.
    const icu::UnicodeString whole = formatted->toTempString(status);
    std::vector<Span> spans;
    icu::ConstrainedFieldPosition position;
    position.constrainCategory(UFIELD_CATEGORY_NUMBER);
    while (formatted->nextPosition(position, status) && U_SUCCESS(status)) {
        const auto field = position.getField();
        if (field == UNUM_INTEGER_FIELD || field == UNUM_GROUPING_SEPARATOR_FIELD ||
            field == UNUM_DECIMAL_SEPARATOR_FIELD || field == UNUM_SIGN_FIELD)
            spans.push_back({position.getStart(), position.getLimit(), field});
    }
    // A failure also ends the loop above, so the status is checked before the spans are trusted to
    // be complete.
    if (U_FAILURE(status)) return plain;
    // The swap below copies from left to right and needs the spans in ascending order.
    std::ranges::sort(spans, {}, &Span::start);
    // The locale data keeps a sign's direction marks outside its field
    // (Persian writes U+200E before its minus); they belong to the sign.
    for (Span& span : spans) {
        // Widening the span moves the marks into parts.sign; otherwise they would stay behind in
        // parts.number.
        if (span.field != UNUM_SIGN_FIELD) continue;
        while (span.start > 0 && is_direction_mark(whole.charAt(span.start - 1))) --span.start;
        while (span.limit < whole.length() && is_direction_mark(whole.charAt(span.limit))) ++span.limit;
    }

    NumberParts parts;
    auto part_text = [&](const Span& span) {
        return utf8(whole.tempSubStringBetween(span.start, span.limit));
    };
    for (const Span& span : spans) {
        if (span.field == UNUM_INTEGER_FIELD && parts.integer.empty()) parts.integer = part_text(span);
        if (span.field == UNUM_GROUPING_SEPARATOR_FIELD && !group_override_ && parts.group.empty())
            parts.group = part_text(span);
        if (span.field == UNUM_DECIMAL_SEPARATOR_FIELD && !decimal_override_ &&
            parts.decimal.empty())
            parts.decimal = part_text(span);
    }

    // The output with the sign taken out and overridden separators swapped.
    std::int32_t copied = 0;
    // With group "." and decimal "," as overrides, "-1,234.5" goes like this: the sign is set
    // aside, "1" is copied and "." added, "234" is copied and "," added, and the tail "5" makes
    // "1.234,5". A separator without an override is skipped here and copied along with the digits
    // around it.
    for (const Span& span : spans) {
        const std::optional<std::string>* replacement = nullptr;
        if (span.field == UNUM_GROUPING_SEPARATOR_FIELD && group_override_)
            replacement = &group_override_;
        else if (span.field == UNUM_DECIMAL_SEPARATOR_FIELD && decimal_override_)
            replacement = &decimal_override_;
        else if (span.field != UNUM_SIGN_FIELD)
            continue;
        // A span that starts inside text already handled would be written twice.
        if (span.start < copied) continue;
        parts.number += utf8(whole.tempSubStringBetween(copied, span.start));
        if (replacement)
            parts.number += **replacement;
        else
            parts.sign += part_text(span);
        copied = span.limit;
    }
    parts.number += utf8(whole.tempSubStringBetween(copied, whole.length()));
    return parts;
}

std::string NumberFormat::format(const DecimalNumber& number) const {
    NumberParts parts = format_parts(number);
    // The sign comes first, wherever the locale's own pattern places it.
    return parts.sign + parts.number;
}

std::string NumberFormat::decimal(double value, std::uint16_t digits) const {
    const auto number = decimal_from_f64(value, digits);
    if (!number) return std::string(no_number_text(value));
    return format(*number);
}

std::string NumberFormat::percent(double fraction, std::uint16_t digits) const {
    // Scaled before rounding, so digits counts decimals of the percentage: 0.1234 with one digit
    // gives 12.3.
    const double value = fraction * 100;
    const auto number = decimal_from_f64(value, digits);
    if (!number) {
        return percent_prefix_ + std::string(no_number_text(value)) + percent_suffix_;
    }
    NumberParts parts = format_parts(*number);
    // The sign stands outside the prefix, so a locale that writes the percent sign first gets
    // "-%12" and not "%-12".
    return parts.sign + percent_prefix_ + parts.number + percent_suffix_;
}

std::string NumberFormat::integer(std::uint64_t value) const {
    // Goes straight to text, since a double would round some values above 2^53.
    return format(DecimalNumber{std::to_string(value)});
}

}  // namespace harvel::i18n
