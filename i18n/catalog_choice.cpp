// The catalogue's choice of a locale from a language tag and from the
// system's preferred languages.
#include "i18n/catalog.h"
#include "i18n/detail/catalog_locale.h"
#include "i18n/locale_candidates.h"
#include "i18n/scripts.h"
#include "i18n/system_languages.h"
#include "i18n/text_pieces.h"

namespace harvel::i18n {

std::pair<bool, std::size_t> Catalog::find_locale(std::string_view code) const {
    for (std::size_t i = 0; i < locales_.size(); ++i) {
        if (!equals_ignoring_ascii_case(locales_[i]->code, code)) continue;
        if (i == english_locale) return {true, i};
        if (i == pseudo_locale) return {false, i};
        return {locales_[i]->automatic, i};
    }
    return {false, english_locale};
}

std::optional<std::size_t> Catalog::choose_locale(std::string_view tag) const {
    const std::vector<std::string> candidates = locale_candidates(tag);
    if (candidates.front() == "posix" || candidates.front() == "c") return english_locale;
    for (const std::string& candidate : candidates) {
        if (candidate == "pseudo") continue;
        if (const auto [accepted, index] = find_locale(candidate); accepted) return index;
    }
    return std::nullopt;
}

std::size_t Catalog::default_locale_for(std::span<const std::string> languages) const {
    for (const std::string& language : languages) {
        if (const auto index = choose_locale(language)) return *index;
    }
    return english_locale;
}

std::size_t Catalog::default_locale() const {
    std::call_once(default_once_,
                   [&] { default_index_ = default_locale_for(preferred_ui_languages()); });
    return default_index_;
}

}  // namespace harvel::i18n
