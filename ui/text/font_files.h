#pragma once
// Linux has no fonts folder: each font file the tables name is a fontconfig
// request here. A request counts only when fontconfig answers the family
// asked (or a metric alias of it) and that font holds the probe characters;
// fontconfig always answers something, so anything else is a missing file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::text {

struct FontRequest {
    std::string family;  // empty: the desktop's sans-serif for the language
    std::vector<std::string> accepted;  // family names that answer it
    bool bold = false;
    std::u32string probe;  // the match's charset must hold each of these
};

// The requests behind a font file, tried in order; empty for a file name
// the table does not know. Files that stand for one font per script (the
// Indic, and the Thai, Lao and Khmer files) pick the script of `for_char`,
// or of the interface language when no character is given.
std::vector<FontRequest> requests_for_file(std::string_view file, std::string_view language,
                                           std::optional<char32_t> for_char = std::nullopt);

// For fonts that differ by script under one file name: the script's word
// ("devanagari", "thai", ...), so the fallback cache keeps one font each.
std::optional<std::string_view> per_script_word(std::string_view file, std::string_view language,
                                                std::optional<char32_t> for_char);

}  // namespace harvel::ui::text
