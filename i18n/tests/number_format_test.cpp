// Numbers by locale: locale names read as canonical tags, separators and the
// user's own, percent patterns, signs, values that are no number, long tails.

#include "i18n/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace harvel::i18n;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(RegionalPrefs, LocaleNamesReadAsCanonicalTags) {
    struct Case {
        std::string_view tag;
        std::string_view locale;
    };
    // An "@latin" modifier becomes the script subtag, while "@numbers=latn" becomes the -u-nu-
    // extension. The rg extension replaces the region, so de-DE with atzzzz reads as de-AT. A
    // language without a region gets its likely one, and a name that is no valid tag falls back to
    // en-US.
    const Case cases[] = {
        {"sr_RS@latin", "sr-Latn-RS"},
        {"de-DE-u-rg-atzzzz", "de-AT"},
        {"es-ES_tradnl", "es-ES"},
        {"en", "en-US"},
        {"de_DE.UTF-8", "de-DE"},
        {"ar-EG-u-nu-latn", "ar-EG-u-nu-latn"},
        {"ar_EG@numbers=latn", "ar-EG-u-nu-latn"},
        {"zh-hant-tw", "zh-Hant-TW"},
        {"1x-DE", "en-US"},
        {"", "en-US"},
    };
    for (const Case& c : cases) {
        const RegionalPrefs prefs = regional_prefs_from_tag(c.tag);
        EXPECT_EQ(prefs.locale, c.locale) << c.tag;
        // An unset separator means the locale's own. This differs from an empty group string,
        // which turns grouping off, as the C locale below does.
        EXPECT_FALSE(prefs.decimal) << c.tag;
        EXPECT_FALSE(prefs.group) << c.tag;
    }
    for (std::string_view c_locale : {"C", "posix", "C.UTF-8"}) {
        const RegionalPrefs prefs = regional_prefs_from_tag(c_locale);
        EXPECT_EQ(prefs, (RegionalPrefs{"en-US", U'.', std::u32string()})) << c_locale;
    }
    // Only the first 64 characters are read: the region falls beyond them.
    EXPECT_EQ(regional_prefs_from_tag("de-" + std::string(61, 'x') + "-AT").locale, "de");
}

TEST(NumberFormat, LocaleConventionsForNumbersAndPercentages) {
    struct Case {
        RegionalPrefs prefs;
        std::string decimal;  // 1234567.5 with one fraction digit
        std::string percent;  // 0.125 with one fraction digit
    };
    // A decimal sign of "." would clash with the German group separator, so the group changes to
    // ",". When the user sets both to "x", grouping is dropped and the decimal sign stays. Arabic
    // digits keep their own separators whatever the user set. An unknown language gets plain
    // digits without groups.
    const Case cases[] = {
        {{"de-DE"}, "1.234.567,5", "12,5\u00A0%"},
        {{"de-DE", U'.'}, "1,234,567.5", "12.5\u00A0%"},
        {{"de-DE", std::nullopt, std::u32string()}, "1234567,5", "12,5\u00A0%"},
        {{"de-DE", U'x', std::u32string(U"x")}, "1234567x5", "12x5\u00A0%"},
        {{"es-MX"}, "1,234,567.5", "12.5%"},
        {{"es-ES"}, "1.234.567,5", "12,5\u00A0%"},
        {{"tr"}, "1.234.567,5", "%12,5"},
        {{"ar-EG", U'.', std::u32string(U",")}, "١٬٢٣٤٬٥٦٧٫٥", "١٢٫٥\u066A\u061C"},
        {{"ar-EG-u-nu-latn"}, "1,234,567.5", "12.5\u200E%\u200E"},
        {{"fa"}, "۱٬۲۳۴٬۵۶۷٫۵", "۱۲٫۵\u066A"},
        {{"xx"}, "1234567.5", "12.5%"},
    };
    for (const Case& c : cases) {
        const NumberFormat format(c.prefs);
        // Both values are exact in binary and need no more than the one digit asked for, so
        // rounding plays no part in these cases.
        EXPECT_EQ(format.decimal(1234567.5, 1), c.decimal) << c.prefs.locale;
        EXPECT_EQ(format.percent(0.125, 1), c.percent) << c.prefs.locale;
    }
}

TEST(NumberFormat, SignsZeroAndValuesThatAreNoNumber) {
    const NumberFormat english = NumberFormat::for_tag("en");
    // The sign goes when the rounded result is zero.
    EXPECT_EQ(english.decimal(-0.004, 2), "0.00");
    EXPECT_EQ(english.decimal(-1.5, 1), "-1.5");
    EXPECT_EQ(english.decimal(std::nan(""), 2), "NaN");
    EXPECT_EQ(english.decimal(infinity, 2), "∞");
    EXPECT_EQ(english.decimal(-infinity, 2), "-∞");
    EXPECT_EQ(english.integer(1234567), "1,234,567");
    EXPECT_EQ(english.decimal(2.675, 2), "2.67");  // the double just below 2.675

    const NumberFormat turkish = NumberFormat::for_tag("tr");
    EXPECT_EQ(turkish.percent(infinity, 1), "%∞");
    // Turkish puts the percent sign first, and the minus goes before that.
    EXPECT_EQ(turkish.percent(-0.5, 0), "-%50");
    EXPECT_EQ(NumberFormat::for_tag("de").percent(std::nan(""), 1), "NaN\u00A0%");

    // The sign always stands in front of the number, marks and all.
    const NumberParts parts = NumberFormat::for_tag("fa").format_parts({"-12"});
    EXPECT_EQ(parts.sign + parts.number, NumberFormat::for_tag("fa").format({"-12"}));
    // The sign part carries the left-to-right mark along with U+2212, not the ASCII hyphen of the
    // input.
    EXPECT_EQ(parts.sign, "\u200E−");
    EXPECT_EQ(parts.number, "۱۲");
}

TEST(NumberFormat, FractionsBeyondTheLocaleDataAreWrittenPlainly) {
    const NumberFormat german = NumberFormat::for_tag("de-DE");
    const std::string long_fraction = german.decimal(0.5, 1000);
    // With 1000 digits asked for, the result has a point even in German: the 5 and 999 zeros. One
    // digit fewer, below, still gets the comma, so 999 is the last count written by the locale's
    // rules.
    EXPECT_EQ(long_fraction, "0.5" + std::string(999, '0'));
    EXPECT_EQ(german.decimal(0.5, 999), "0,5" + std::string(998, '0'));
}

}  // namespace
