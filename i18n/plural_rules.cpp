// The locale data behind the rules: whether a language has rules of its own,
// the categories 0 to 1000 fall into, and decimals chosen as written.

#include "i18n/plural_rules.h"

#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/ures.h>

#include <algorithm>
#include <array>

namespace harvel::i18n {

namespace {

constexpr std::array<std::string_view, 6> category_order{"zero", "one", "two",
                                                         "few",  "many", "other"};
// Whole numbers up to this one decide which forms a locale needs.
constexpr int last_counted_number = 1000;
// The locale data rounds to at most this many fraction digits.
constexpr std::size_t icu_fraction_limit = 999;

// forLocale answers the root rules for any code, so whether a language has
// rules of its own is read from the plurals resource itself.
bool language_has_rules(const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* plurals = ures_openDirect(nullptr, "plurals", &status);
    UResourceBundle* locales = ures_getByKey(plurals, "locales", nullptr, &status);
    UResourceBundle* entry = ures_getByKey(locales, language.c_str(), nullptr, &status);
    const bool found = U_SUCCESS(status);
    ures_close(entry);
    ures_close(locales);
    ures_close(plurals);
    return found;
}

std::size_t order_of(std::string_view category) {
    return static_cast<std::size_t>(std::ranges::find(category_order, category) -
                                    category_order.begin());
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

struct PluralRules::Rules {
    std::unique_ptr<icu::PluralRules> rules;
};

PluralRules::PluralRules(std::unique_ptr<const Rules> rules) : rules_(std::move(rules)) {
    for (int n = 0; n <= last_counted_number; ++n) {
        std::string name = utf8(rules_->rules->select(static_cast<std::int32_t>(n)));
        if (std::ranges::find(categories_, name) == categories_.end())
            categories_.push_back(std::move(name));
    }
    std::ranges::sort(categories_, {}, [](const std::string& c) { return order_of(c); });
}

PluralRules::~PluralRules() = default;
PluralRules::PluralRules(PluralRules&&) noexcept = default;
PluralRules& PluralRules::operator=(PluralRules&&) noexcept = default;

std::optional<PluralRules> PluralRules::for_code(std::string_view lower_code) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(lower_code.data(), static_cast<std::int32_t>(lower_code.size())), status);
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0')
        return std::nullopt;
    const std::string language = locale.getLanguage();
    if (!language_has_rules(language)) return std::nullopt;

    // European Portuguese counts differently from Brazil's, and is what every
    // Portuguese locale but Brazil's takes.
    const icu::Locale rules_locale = language == "pt" && std::string_view(locale.getCountry()) != "BR"
                                         ? icu::Locale("pt", "PT")
                                         : icu::Locale(language.c_str());
    auto rules = std::unique_ptr<icu::PluralRules>(icu::PluralRules::forLocale(rules_locale, status));
    if (U_FAILURE(status) || !rules) return std::nullopt;
    return PluralRules(std::make_unique<const Rules>(Rules{std::move(rules)}));
}

std::string PluralRules::category(const PluralOperands& operands) const {
    const std::string_view text = operands.number.text;
    const auto point = text.find('.');
    const std::size_t digits = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (digits > icu_fraction_limit) return "other";
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece piece(text.data(), static_cast<std::int32_t>(text.size()));
    // Counts are whole numbers nearly always: their formatter is made once.
    static const auto whole_numbers = icu::number::NumberFormatter::withLocale(icu::Locale::getRoot())
                                          .precision(icu::number::Precision::integer());
    const auto formatted =
        digits == 0 ? whole_numbers.formatDecimal(piece, status)
                    : icu::number::NumberFormatter::withLocale(icu::Locale::getRoot())
                          .precision(icu::number::Precision::minMaxFraction(
                              static_cast<int>(digits), static_cast<int>(digits)))
                          .formatDecimal(piece, status);
    if (U_FAILURE(status)) return "other";
    const icu::UnicodeString name = rules_->rules->select(formatted, status);
    if (U_FAILURE(status)) return "other";
    return utf8(name);
}

}  // namespace harvel::i18n
