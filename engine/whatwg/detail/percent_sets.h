#pragma once
// The URL Standard's percent-encode sets, as the parser and the host
// reader apply them: every byte of 0x7F and above is encoded, ASCII bytes
// by the set's table. Input is taken byte by byte, so valid UTF-8 comes
// out as the standard's UTF-8 percent-encoding.

#include <array>
#include <string>
#include <string_view>

namespace harvel::engine::whatwg {

class PercentSet {
public:
    // The C0 control set: U+0000 to U+001F (and everything above U+007E).
    constexpr PercentSet() {
        for (unsigned c = 0; c < 0x20; ++c) encoded_[c] = true;
    }
    constexpr PercentSet with(std::string_view more) const {
        PercentSet set = *this;
        for (char c : more) set.encoded_[static_cast<unsigned char>(c)] = true;
        return set;
    }
    constexpr bool encodes(unsigned char c) const { return c >= 0x7F || encoded_[c]; }

private:
    std::array<bool, 128> encoded_{};
};

inline constexpr PercentSet c0_control_set{};
inline constexpr PercentSet fragment_set = c0_control_set.with(" \"<>`");
inline constexpr PercentSet query_set = c0_control_set.with(" \"#<>");
inline constexpr PercentSet special_query_set = query_set.with("'");
// As browsers write paths today: "^" stays as typed.
inline constexpr PercentSet path_set = query_set.with("?`{}");
inline constexpr PercentSet userinfo_set = path_set.with("/:;=@[\\]^|");

inline void percent_encode_into(std::string& out, std::string_view bytes, const PercentSet& set) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!set.encodes(byte)) {
            out += c;
            continue;
        }
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
}

}  // namespace harvel::engine::whatwg
