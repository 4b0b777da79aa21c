// The few named references pages use and numeric ones in either base;
// anything not understood is left as written.

#include "engine/web/html_entities.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

constexpr std::size_t longest_name = 10;

constexpr std::array<std::pair<std::string_view, char32_t>, 6> named{{
    {"amp", U'&'},
    {"lt", U'<'},
    {"gt", U'>'},
    {"quot", U'"'},
    {"apos", U'\''},
    {"nbsp", U'\u00A0'},
}};

std::optional<char32_t> numeric(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = base == 16 ? hex_digit_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // At most 9 characters follow '#', so this cannot wrap before it trips.
        if (value > 0x10FFFF) return std::nullopt;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

std::optional<char32_t> reference(std::string_view name) {
    if (name.starts_with('#')) return numeric(name.substr(1));
    for (const auto& [entity, c] : named)
        if (name == entity) return c;
    return std::nullopt;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(pos, amp - pos));
        const std::size_t end = text.substr(amp + 1, longest_name + 1).find(';');
        std::optional<char32_t> c;
        if (end != std::string_view::npos) c = reference(text.substr(amp + 1, end));
        if (c) {
            append_utf8(out, *c);
            pos = amp + 1 + end + 1;
        } else {
            out += '&';
            pos = amp + 1;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace harvel::engine
