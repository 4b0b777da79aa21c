#pragma once
// Which fonts an interface language needs and which fonts serve a character
// no loaded font has: the language families, the script rows of the
// fallback chain, the CJK choice by language, and the characters our own
// classic glyphs cover. Pure tables; nothing here opens a file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::text {

struct CodeRange {
    char32_t first;
    char32_t last;  // inclusive
};

// A family the interface language adds behind the lead font.
struct LanguageFamily {
    std::string_view name;
    std::span<const std::string_view> files;      // font files tried in order
    std::span<const std::string_view> languages;  // interface languages that load it
};

// A row of the fallback chain: characters of these ranges take the first of
// the files that loads, cached under "fallback:" and the row's name.
struct ScriptRow {
    std::string_view name;
    std::span<const CodeRange> ranges;
    std::span<const std::string_view> files;
};

std::span<const LanguageFamily> language_families();

// The first script row whose ranges hold the character.
const ScriptRow* script_row_of(char32_t c);

// The interface language's CJK group: 0 most languages, 4 "zh-hans",
// 8 "zh-hant", 12 "ja", 16 "ko".
unsigned language_group(std::string_view language);

}  // namespace harvel::ui::text
