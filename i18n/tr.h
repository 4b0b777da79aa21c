#pragma once
// The text lookup. Every user text is written in English in the code and
// looked up by that English text in the interface language's catalogue;
// a missing translation shows the English text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/format_named.h"

namespace harvel::i18n {

// The translation of `english` in the interface language. Placeholders such
// as "{ms}" stay in it for the caller to fill with format_named.
std::string tr(std::string_view english);

// A text that reads differently by where it stands ("menu", "column",
// "unit", ...); falls back to the plain text's translation.
std::string tr_ctx(std::string_view context, std::string_view english);

// The plural form for `count`, with "{n}" filled by the count in the
// interface's number format.
std::string tr_n(std::uint64_t count, std::string_view singular, std::string_view plural);

// True when `text` is `english` or its translation in a language the
// program carries: a text stored in whatever language was chosen then.
bool in_any_language(std::string_view text, std::string_view english);

// Test seam: an answer that `tr` asks before the catalogues, so a test can
// show a translation the shipped catalogues don't have. Empty removes it.
using Catalogue = std::function<std::optional<std::string>(std::string_view english)>;
void set_catalogue(Catalogue catalogue);

}  // namespace harvel::i18n
