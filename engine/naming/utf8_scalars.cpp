/*
 * Decodes UTF-8 text into one char32_t per character through utf8_char_at, with U+FFFD standing in
 * for each invalid sequence.
 */
#include "engine/naming/utf8_scalars.h"

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

std::u32string utf8_scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = utf8_char_at(text, at);
        out.push_back(c.value);
        at += c.size;
    }
    return out;
}

}  // namespace harvel::engine
