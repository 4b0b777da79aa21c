#include "ui/edit/field/text_units.h"

#include "engine/naming/unicode_text.h"
#include "engine/naming/utf8_scalars.h"

namespace harvel::ui::edit {

std::u32string to_scalars(std::string_view text) { return engine::utf8_scalars(text); }

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) engine::append_utf8(out, c);
    return out;
}

std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at += engine::utf8_char_at(text, at).size;
    return count;
}

std::size_t byte_offset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < text.size(); ++i) at += engine::utf8_char_at(text, at).size;
    return at;
}

}  // namespace harvel::ui::edit
