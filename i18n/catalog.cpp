// The locales built with their fallback chains (pt-br, then pt), each parsed
// with its plural rules on its first lookup, and a plural's form chosen by
// those rules.

#include "i18n/catalog.h"

#include <algorithm>
#include <array>

#include "i18n/bidi.h"
#include "i18n/catalog_format.h"
#include "i18n/detail/catalog_locale.h"
#include "i18n/detail/catalog_log.h"
#include "i18n/format_named.h"
#include "i18n/locale_candidates.h"
#include "i18n/scripts.h"
#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

std::unique_ptr<Catalog::Locale> built_in_locale(std::string_view code) {
    auto locale = std::make_unique<Catalog::Locale>();
    locale->code = code;
    // Every text laid out asks for the direction: known once, not per text.
    locale->rtl = is_right_to_left(locale_scripts(code).front());
    return locale;
}

// The rows of one domain into the locale's map; a later row of the same key
// replaces an earlier one, so the "app" domain wins over "common".
void add_domain(Catalog::Locale& locale, std::string_view domain, std::string_view text) {
    ParsedCatalog parsed = parse_catalog(text, locale.forms);
    for (CatalogRow& row : parsed.rows)
        locale.rows[row.context].insert_or_assign(std::move(row.source), std::move(row.translation));
    for (const std::string& warning : parsed.warnings)
        log_row_warning(locale.code + "/" + std::string(domain) + ": " + warning);
}

// The locale of the code before the last "-", when that piece is a region.
std::optional<std::size_t> language_locale(
    const std::vector<std::unique_ptr<Catalog::Locale>>& locales, std::string_view code) {
    const auto dash = code.rfind('-');
    if (dash == std::string_view::npos || !is_region_subtag(code.substr(dash + 1)))
        return std::nullopt;
    const std::string_view language = code.substr(0, dash);
    for (std::size_t i = pseudo_locale + 1; i < locales.size(); ++i) {
        if (locales[i]->code == language) return i;
    }
    return std::nullopt;
}

}  // namespace

Catalog::Catalog() = default;
Catalog::~Catalog() = default;

Catalog::Built Catalog::build(std::span<const CatalogSource> sources,
                              std::span<const std::string> auto_codes) {
    Built built{.catalog = std::unique_ptr<Catalog>(new Catalog())};
    auto& locales = built.catalog->locales_;
    locales.push_back(built_in_locale("en"));
    locales.push_back(built_in_locale("pseudo"));

    for (const CatalogSource& source : sources) {
        std::string code = ascii_lower(source.code);
        if (std::ranges::any_of(locales, [&](const auto& l) { return l->code == code; })) {
            built.warnings.push_back(code + ": reserved or embedded twice; skipped");
            continue;
        }
        auto locale = built_in_locale(code);
        locale->embedded = true;
        locale->automatic = std::ranges::any_of(
            auto_codes, [&](const std::string& c) { return equals_ignoring_ascii_case(c, code); });
        locale->common = source.common;
        locale->app = source.app;
        locales.push_back(std::move(locale));
    }
    for (std::size_t i = pseudo_locale + 1; i < locales.size(); ++i) {
        locales[i]->chain.push_back(i);
        if (auto parent = language_locale(locales, locales[i]->code))
            locales[i]->chain.push_back(*parent);
    }
    return built;
}

const Catalog::Locale* Catalog::parsed_locale(std::size_t index) const {
    if (index >= locales_.size()) return nullptr;
    Locale& locale = *locales_[index];
    std::call_once(locale.parsed, [&] {
        // The rules come from the locale data, read only for a locale that
        // is looked in: a run in English reads none.
        if (locale.embedded) {
            locale.plurals = PluralRules::for_code(locale.code);
            if (locale.plurals)
                locale.forms = locale.plurals->categories().size();
            else
                log_catalog_warning(locale.code + ": no plural rules; plurals show in English");
        }
        add_domain(locale, "common", locale.common);
        add_domain(locale, "app", locale.app);
    });
    return &locale;
}

std::string_view Catalog::locale_code(std::size_t index) const {
    return index < locales_.size() ? std::string_view(locales_[index]->code) : "en";
}

bool Catalog::is_rtl(std::size_t index) const {
    if (index >= locales_.size()) return is_right_to_left(locale_scripts(locale_code(index)).front());
    return locales_[index]->rtl;
}

std::optional<std::string_view> Catalog::lookup(std::size_t index,
                                                std::span<const LookupKey> keys) const {
    if (index >= locales_.size()) return std::nullopt;
    for (const std::size_t step : locales_[index]->chain) {
        const Locale* locale = parsed_locale(step);
        if (!locale || locale->rows.empty()) continue;
        for (const LookupKey& key : keys) {
            const auto context = locale->rows.find(key.context);
            if (context == locale->rows.end()) continue;
            const auto row = context->second.find(key.source);
            if (row != context->second.end()) return std::string_view(row->second);
        }
    }
    return std::nullopt;
}

std::string_view Catalog::translate(std::size_t index, std::string_view source) const {
    if (index == pseudo_locale) return pseudo_translate(source);
    const std::array keys{LookupKey{{}, source}};
    return lookup(index, keys).value_or(source);
}

std::string_view Catalog::translate_ctx(std::size_t index, std::string_view context,
                                        std::string_view source) const {
    if (index == pseudo_locale) return pseudo_translate(source);
    const std::array keys{LookupKey{context, source}, LookupKey{{}, source}};
    return lookup(index, keys).value_or(source);
}

std::optional<std::string_view> Catalog::lookup_ctx(std::size_t index, std::string_view context,
                                                    std::string_view source) const {
    if (index == pseudo_locale) return pseudo_translate(source);
    const std::array keys{LookupKey{context, source}};
    return lookup(index, keys);
}

std::string_view Catalog::pseudo_translate(std::string_view source) const {
    const std::lock_guard lock(pseudo_mutex_);
    auto found = pseudo_cache_.find(std::string(source));
    if (found == pseudo_cache_.end())
        found = pseudo_cache_.emplace(std::string(source), pseudo_marks(source)).first;
    return found->second;
}

std::string Catalog::translate_plural(std::size_t index, std::uint64_t count,
                                      std::string_view singular, std::string_view plural) const {
    const std::string count_text = number_format()->integer(count);
    const PluralOperands operands = PluralOperands::of(count);
    return plural_text(index, &operands, count == 1, count_text, singular, plural);
}

std::string Catalog::plural_text(std::size_t index, const PluralOperands* operands,
                                 bool count_is_one, std::string_view count_text,
                                 std::string_view singular, std::string_view plural) const {
    std::string key;
    key.reserve(singular.size() + 1 + plural.size());
    key.append(singular).append(plural_separator).append(plural);

    std::optional<std::string_view> chosen;
    const std::vector<std::size_t> no_chain;
    for (const std::size_t step : index < locales_.size() ? locales_[index]->chain : no_chain) {
        const Locale* locale = parsed_locale(step);
        if (!locale || locale->rows.empty() || !locale->plurals) continue;
        const auto context = locale->rows.find(plural_context);
        if (context == locale->rows.end()) continue;
        const auto row = context->second.find(key);
        if (row == context->second.end()) continue;

        const std::string category = operands ? locale->plurals->category(*operands) : "other";
        const auto& categories = locale->plurals->categories();
        auto position = std::ranges::find(categories, category);
        if (position == categories.end()) position = std::ranges::find(categories, "few");
        const std::size_t form = position == categories.end()
                                     ? categories.size() - 1
                                     : static_cast<std::size_t>(position - categories.begin());
        const auto forms = split_at(row->second, plural_separator);
        if (form >= forms.size()) continue;
        chosen = forms[form];
        break;
    }
    const std::string_view template_text = chosen.value_or(count_is_one ? singular : plural);
    const std::string count_isolated = isolate_ltr(count_text);
    std::string text = format_named(template_text, {{"n", count_isolated}});
    if (index == pseudo_locale) return pseudo_marks(text);
    return text;
}

std::string Catalog::format_unit(std::size_t index, double value, std::uint16_t digits,
                                 std::string_view unit) const {
    const std::string number = number_format()->decimal(value, digits);
    const std::string_view template_text = lookup_ctx(index, "unit", unit).value_or(unit);
    return format_named(template_text, {{"n", isolate_ltr(number)}});
}

SharedNumberFormat Catalog::number_format() const {
    {
        const std::shared_lock lock(number_mutex_);
        if (number_format_) return number_format_;
    }
    const std::unique_lock lock(number_mutex_);
    if (!number_format_) {
        number_format_ = make_number_format_
                             ? make_number_format_()
                             : std::make_shared<const NumberFormat>(system_regional_prefs());
    }
    return number_format_;
}

void Catalog::set_number_format_maker(std::function<SharedNumberFormat()> make) {
    const std::unique_lock lock(number_mutex_);
    number_format_ = nullptr;
    make_number_format_ = std::move(make);
}

std::string pseudo_marks(std::string_view text) {
    std::string marked = "⟦";
    for (const char c : text) {
        if (c == '\n')
            marked += "⟧\n⟦";
        else
            marked += c;
    }
    marked += "⟧";
    return marked;
}

}  // namespace harvel::i18n
