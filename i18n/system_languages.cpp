// LANGUAGE split at its colons with the messages locale last; a C or POSIX
// messages locale, with or without a codeset, leaves the list empty.

#include "i18n/system_languages.h"

#include <cstdlib>
#include <initializer_list>

#include "i18n/scripts.h"
#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

// A variable set to an empty string counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
// The view points into the environment and has to be copied to be kept.
std::string_view first_set(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// The codeset is cut first, so "C.UTF-8" counts as C. The comparison is case-sensitive.
bool is_c_locale(std::string_view name) {
    const std::string_view core = name.substr(0, name.find_first_of(".@"));
    return core == "C" || core == "POSIX";
}

}  // namespace

std::vector<std::string> preferred_ui_languages_from(std::string_view language_list,
                                                     std::string_view messages_locale) {
    std::vector<std::string> languages;
    if (messages_locale.empty() || is_c_locale(messages_locale)) return languages;
    // "de::fr" with "en_US.UTF-8" gives de, fr, en_US.UTF-8: empty entries are dropped, repeated
    // ones stay.
    while (!language_list.empty()) {
        const auto colon = language_list.find(':');
        const std::string_view entry = trim_blanks(language_list.substr(0, colon));
        if (!entry.empty()) languages.emplace_back(entry);
        if (colon == std::string_view::npos) break;
        language_list.remove_prefix(colon + 1);
    }
    languages.emplace_back(messages_locale);
    return languages;
}

const std::vector<std::string>& preferred_ui_languages() {
    // Initialised once, even when threads race for the first call; later changes to the
    // environment have no effect.
    static const std::vector<std::string> languages = preferred_ui_languages_from(
        first_set({"LANGUAGE"}), first_set({"LC_ALL", "LC_MESSAGES", "LANG"}));
    return languages;
}

}  // namespace harvel::i18n
