#pragma once
// The interface language of the process: the catalogue set the program
// carries, the current locale (from the language setting, else the user's
// preferred languages), its direction, and the last step every text takes
// before it is drawn.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/catalog.h"
#include "i18n/number_format.h"
#include "i18n/regional_prefs.h"

namespace harvel::i18n {

// Built from the embedded catalogues by its first user, on any thread.
const Catalog& application_catalog();

// The current locale; the first call before any set_ui_language fixes the
// system's default.
std::size_t ui_locale_index();
std::string_view ui_language();
bool ui_is_rtl();

// The user's language setting; none, an unsupported code or a language that
// is not embedded gives the system's default.
void set_ui_language(std::optional<std::string_view> code);
// Makes the locale current, with number formats to match.
void apply_ui_locale(std::size_t index);

// The number format that goes with an interface language: the user's own
// formats when they are of the same language, else the language's own.
SharedNumberFormat number_format_for(std::string_view ui_code, const RegionalPrefs& prefs);

// "en" or "fa" from a code such as "fa-IR" or "EN_us"; none otherwise.
std::optional<std::string> supported_ui_language(std::string_view code);

// The text ready for drawing: isolates become embeddings and marks, or go
// when neither the interface nor the text is right to left.
std::string drop_isolates_for_ltr(std::string_view text);

bool is_cjk_language(std::string_view code);

}  // namespace harvel::i18n
