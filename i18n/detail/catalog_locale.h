#pragma once
// One locale of the catalogue set as the catalogue keeps it: its code, the
// locales a lookup searches, and its plural rules and rows, made once on
// the first lookup that visits it.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/catalog.h"
#include "i18n/plural_rules.h"

namespace harvel::i18n {

// Lets rows be found by a string_view without making a string of it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};
using SourceRows = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
using ContextRows = std::unordered_map<std::string, SourceRows, TextHash, std::equal_to<>>;

struct Catalog::Locale {
    std::string code;                 // ASCII lower case
    std::vector<std::size_t> chain;   // empty for English and pseudo
    bool embedded = false;            // from a source, not English or pseudo
    std::optional<PluralRules> plurals;  // made when the rows are parsed
    std::size_t forms = 1;            // forms an "@plural" row must have
    std::string_view common;
    std::string_view app;
    bool automatic = false;           // may be chosen from a system language
    bool rtl = false;                 // its script is written right to left

    std::once_flag parsed;
    ContextRows rows;
};

}  // namespace harvel::i18n
