#pragma once
// The text lookup. Every user text is written in English in the code and
// looked up by that English text in the interface language's catalogue.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::i18n {

// The translation of `english`, or `english` itself while no catalogue
// holds one. Placeholders such as "{ms}" stay in the translation for the
// caller to fill.
std::string tr(std::string_view english);

// Answers the translation of an English text, or nothing. Called from any
// thread, with no lock of the lookup held.
using Catalogue = std::function<std::optional<std::string>(std::string_view english)>;

// The catalogue every later tr asks; an empty one leaves the English texts.
void set_catalogue(Catalogue catalogue);

}  // namespace harvel::i18n
