#pragma once
// The check of every address taken from outside beyond its control
// characters (control_characters.h): an invisible character makes a
// look-alike of another address or hides part of it where it is shown.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::i18n {

// A control character (control_characters.h; the line and paragraph
// separators U+2028 and U+2029 count as such) or an invisible one: Unicode's default-ignorable
// code points (U+00AD, U+034F, U+061C, U+115F, U+1160, U+17B4, U+17B5,
// U+180B-U+180F, U+200B-U+200F, U+2060-U+206F, U+3164, U+FE00-U+FE0F,
// U+FEFF, U+FFA0, U+FFF0-U+FFF8, U+E0000-U+E0FFF and the like), which show
// as nothing. Names keep them (Persian writes U+200C between the parts of
// a word); addresses refuse them.
bool has_invisible_character(std::string_view text);

// The character of either kind that starts at byte `at`, with its length
// in bytes; none when the character there is an ordinary one (or not
// whole UTF-8).
struct HiddenCharacter {
    char32_t code = 0;
    std::size_t length = 0;
};
std::optional<HiddenCharacter> invisible_character_at(std::string_view text, std::size_t at);

}  // namespace harvel::i18n
