#pragma once
// The user's preferred interface languages, in the user's order, as gettext
// reads them: the entries of LANGUAGE, used only when the messages locale is
// not C or POSIX, then the messages locale itself (LC_ALL, else LC_MESSAGES,
// else LANG). No messages locale, or C, means English.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

// Read from the environment on the first call and kept.
const std::vector<std::string>& preferred_ui_languages();

// The same rule over given values; empty views stand for unset variables.
std::vector<std::string> preferred_ui_languages_from(std::string_view language_list,
                                                     std::string_view messages_locale);

}  // namespace harvel::i18n
