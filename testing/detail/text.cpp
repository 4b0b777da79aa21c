// ASCII case folding, blank trimming, strict unsigned numbers, and a percent
// decoder that refuses a broken escape.

#include "testing/detail/text.h"

#include <algorithm>
#include <charconv>

namespace harvel::testing::detail {

// Only A to Z are folded, so bytes outside ASCII must match exactly. Texts of different length are
// never equal.
bool iequals(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> parse_uint(std::string_view s) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first non-digit and still reports success, so the end check is what
    // refuses "12x". A sign fails, and a value above 64 bits sets ec.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<std::string> percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        unsigned value = 0;
        // Both digits must exist: "%41" has size 3 and passes at i = 0, while "%4" has size 2 and
        // is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
        // "%4g" parses as 4 with end one character short, so ec alone would let it through.
        if (ec != std::errc{} || end != s.data() + i + 3) return std::nullopt;
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

}  // namespace harvel::testing::detail
