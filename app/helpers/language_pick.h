#pragma once
// The phone remote's language from a browser's Accept-Language text: the
// tags in the visitor's order, quality values dropped, offered to the text
// catalogues' matcher until one is taken.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

// The catalogue language a tag stands for, or nothing.
using LanguageMatcher = std::function<std::optional<std::string>(std::string_view tag)>;

// Nothing when no tag is taken: the caller keeps its default language.
std::optional<std::string> pick_language(std::string_view accept_language, const LanguageMatcher& accept);

}  // namespace harvel::app
