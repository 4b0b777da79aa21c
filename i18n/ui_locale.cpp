// The process's one catalogue, built once and kept to the end (its texts are
// handed out), and the current locale, set with a number format to match.

#include "i18n/ui_locale.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>

#include "i18n/bidi.h"
#include "i18n/embedded_catalogs.h"
#include "i18n/scripts.h"
#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

std::once_flag catalog_once;
Catalog* catalog_instance = nullptr;

struct CurrentLocale {
    std::shared_mutex mutex;
    std::optional<std::size_t> index;
};

CurrentLocale& current_locale() {
    static CurrentLocale current;
    return current;
}

// The language part of a code: before the first "-" or "_", lower case.
std::string language_part(std::string_view code) {
    return ascii_lower(code.substr(0, code.find_first_of("-_")));
}

// The one catalogue of the process; only this module replaces its number
// format.
Catalog& writable_catalog() {
    std::call_once(catalog_once, [] {
        const auto& sources = embedded_catalogs();
        std::vector<std::string> codes;
        for (const CatalogSource& source : sources) codes.push_back(source.code);
        Catalog::Built built = Catalog::build(sources, codes);
        for (const std::string& warning : built.warnings)
            std::fprintf(stderr, "translations: %s\n", warning.c_str());
        // Lives until the process ends; texts handed out point into it.
        catalog_instance = built.catalog.release();
    });
    return *catalog_instance;
}

}  // namespace

const Catalog& application_catalog() { return writable_catalog(); }

std::size_t ui_locale_index() {
    const Catalog& catalog = application_catalog();
    {
        CurrentLocale& current = current_locale();
        const std::shared_lock lock(current.mutex);
        if (current.index) return *current.index;
    }
    const std::size_t index = catalog.default_locale();
    apply_ui_locale(index);
    return index;
}

std::string_view ui_language() { return application_catalog().locale_code(ui_locale_index()); }

bool ui_is_rtl() { return application_catalog().is_rtl(ui_locale_index()); }

void set_ui_language(std::optional<std::string_view> code) {
    const Catalog& catalog = application_catalog();
    if (code) {
        if (const auto language = supported_ui_language(*code)) {
            if (const auto [accepted, index] = catalog.find_locale(*language); accepted) {
                apply_ui_locale(index);
                return;
            }
        }
    }
    apply_ui_locale(catalog.default_locale());
}

void apply_ui_locale(std::size_t index) {
    Catalog& catalog = writable_catalog();
    {
        CurrentLocale& current = current_locale();
        const std::unique_lock lock(current.mutex);
        current.index = index;
    }
    // Made when the first number is written: a run that writes none (help,
    // the version) reads no locale data.
    catalog.set_number_format_maker(
        [code = std::string(catalog.locale_code(index))] { return number_format_for(code, system_regional_prefs()); });
}

SharedNumberFormat number_format_for(std::string_view ui_code, const RegionalPrefs& prefs) {
    if (language_part(prefs.locale) == language_part(ui_code))
        return std::make_shared<const NumberFormat>(prefs);
    return std::make_shared<const NumberFormat>(NumberFormat::for_tag(ui_code));
}

std::optional<std::string> supported_ui_language(std::string_view code) {
    std::string language = language_part(code);
    if (language == "en" || language == "fa") return language;
    return std::nullopt;
}

std::string drop_isolates_for_ltr(std::string_view text) { return drop_isolates(text, ui_is_rtl()); }

bool is_cjk_language(std::string_view code) {
    return code == "ja" || code == "ko" || code == "zh-hans" || code == "zh-hant";
}

}  // namespace harvel::i18n
