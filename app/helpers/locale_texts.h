#pragma once
// Helpers of the interface language: a text's first character upper-cased
// by Unicode's full mapping (Turkish and Azerbaijani give a dotted capital
// I), and a message made a sentence.

#include <string>
#include <string_view>

namespace harvel::app {

// `language` is the interface language's code; the rest of the text stays.
std::string capitalize_first(std::string_view text, std::string_view language);
// The same in the current interface language.
std::string capitalize_first(std::string_view text);
// A message shown on its own as a sentence: its first letter upper-cased
// and a full stop added unless it ends with one (or with "!" or "?").
std::string as_sentence(std::string_view text);

}  // namespace harvel::app
