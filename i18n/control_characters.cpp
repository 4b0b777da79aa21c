#include "i18n/control_characters.h"

namespace harvel::i18n {

bool has_control_character(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7f) return true;
        if (at + 1 >= text.size()) continue;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        // U+0080-U+009F in UTF-8: C2 80 to C2 9F.
        if (byte == 0xc2 && second >= 0x80 && second <= 0x9f) return true;
        if (byte != 0xe2 || at + 2 >= text.size()) continue;
        const auto third = static_cast<unsigned char>(text[at + 2]);
        // The direction controls, which make a text show other than it
        // reads: U+202A-U+202E (E2 80 AA-AE) and U+2066-U+2069 (E2 81 A6-A9).
        if (second == 0x80 && third >= 0xaa && third <= 0xae) return true;
        if (second == 0x81 && third >= 0xa6 && third <= 0xa9) return true;
    }
    return false;
}

}  // namespace harvel::i18n
