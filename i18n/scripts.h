#pragma once
// Which writing system a locale code uses, from the code alone: its script
// subtag, else the language's likely script in its region, else the
// language's usual script. The interface's direction and the candidate codes
// of a system language are decided from this without any locale data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

enum class Script : std::uint8_t {
    Arab, Armn, Beng, Cyrl, Deva, Ethi, Geor, Grek, Gujr, Guru,
    Hang, Hani, Hebr, Hira, Kana, Khmr, Knda, Laoo, Latn, Mlym,
    Mong, Mymr, Orya, Sinh, Syrc, Taml, Telu, Thaa, Thai, Tibt,
};

// The main script first.
using ScriptList = std::vector<Script>;

struct TagParts {
    std::string language{};
    std::optional<std::string> script{};  // four lower-case letters
    std::optional<std::string> region{};
};

TagParts split_locale_tag(std::string_view tag);

// None for a code outside the table or not four characters long.
std::optional<ScriptList> script_list(std::string_view code);

// The script a language is usually written in within a two-letter region.
std::optional<std::string_view> likely_script(std::string_view language, std::string_view region);

// Never empty.
ScriptList locale_scripts(std::string_view tag);

bool is_right_to_left(Script script);

}  // namespace harvel::i18n
