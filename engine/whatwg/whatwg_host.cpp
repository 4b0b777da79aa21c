/*
 * Reduces a host text to one serialised spelling, or to none at the first rule it breaks.
 * parse_host picks the way: a bracketed text goes through parse_ipv6 and serialise_ipv6, a
 * non-special host is checked and percent-encoded, and a special host is decoded, mapped to ASCII,
 * checked, and then tested for a number at its end. A host with such an end must pass parse_ipv4
 * and comes out dotted; otherwise the mapped name is the result. The functions share no state, so
 * the order of the steps inside parse_host is what matters.
 */
#include "engine/whatwg/whatwg_host.h"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/detail/percent_sets.h"

namespace harvel::engine::whatwg {
namespace {

using namespace std::string_view_literals;

// The sv suffix carries the length. Built from a plain literal, the view would stop at the leading
// NUL and the list would be empty.
constexpr std::string_view forbidden_host_points = "\0\t\n\r #/:<>?@[\\]^|"sv;

bool is_forbidden_host_point(char c) { return forbidden_host_points.find(c) != std::string_view::npos; }

// Runs on the decoded and mapped name, so "a%2Fb" is refused for its "/". Refusing "%" means a
// name is decoded once only: "a%2541" becomes "a%41" and fails here instead of turning into "aA".
bool is_forbidden_domain_point(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return is_forbidden_host_point(c) || byte <= 0x1F || c == '%' || byte == 0x7F;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Beyond 2^32 every value is as wrong as any other; the cap keeps the
// arithmetic from overflowing on long digit runs.
constexpr std::uint64_t ipv4_cap = std::uint64_t{1} << 32;

// The standard's IPv4 number: "0x" hexadecimal, a leading 0 octal, else
// decimal; an empty number after "0x" is 0.
std::optional<std::uint64_t> ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned radix = 10;
    // The size test leaves a lone "0" to the decimal branch, while "0x" passes with no digits left
    // and yields 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hex_digit_value(c);
        // One hexadecimal lookup serves all three radixes, and the radix test then drops digits
        // too large for it: "08" is octal, so its 8 is refused.
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
        // A capped value stays capped whatever digits follow, and parse_ipv4 then refuses it,
        // since even its widest limit is 2^32.
        value = std::min(value * radix + static_cast<unsigned>(digit), ipv4_cap);
    }
    return value;
}

// The result holds at least one part, even for an empty text, and callers rely on that when they
// call back(). "1." gives "1" and an empty part.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// One trailing dot is ignored, so "1.2.3.4." counts as ending in a number.
bool ends_in_number(std::string_view domain) {
    auto parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // Digits alone are enough, even where ipv4_number refuses them. "a.09" is no octal number, yet
    // it counts here, so parse_host rejects it instead of keeping it as a name.
    if (!last.empty() && std::ranges::all_of(last, is_ascii_digit)) return true;
    return ipv4_number(last).has_value();
}

}  // namespace

std::optional<std::uint32_t> parse_ipv4(std::string_view domain) {
    auto parts = split_dots(domain);
    // An empty text keeps its single empty part, which ipv4_number then refuses.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        auto number = ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return std::nullopt;
    // The last number fills all the bytes the earlier ones leave. With four numbers its limit is
    // 2^8, with two it is 2^24, with one 2^32.
    if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
    std::uint64_t address = numbers.back();
    // Earlier numbers take the bytes from the top down. "127.1" is 127 << 24 plus 1, which is
    // 127.0.0.1.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

namespace {

std::string serialise_ipv4(std::uint32_t address) {
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

using Pieces = std::array<std::uint16_t, 8>;

// The dotted IPv4 tail of an IPv6 address, into the last two pieces.
bool read_ipv4_tail(std::string_view text, std::size_t& at, Pieces& pieces, std::size_t& index) {
    // The tail needs two free pieces, so it can start at index 6 at the latest.
    if (index > 6) return false;
    int numbers_seen = 0;
    while (at < text.size()) {
        int piece = -1;
        if (numbers_seen > 0) {
            if (text[at] != '.' || numbers_seen >= 4) return false;
            ++at;
        }
        if (at >= text.size() || !is_ascii_digit(text[at])) return false;
        while (at < text.size() && is_ascii_digit(text[at])) {
            const int number = text[at] - '0';
            // -1 marks that no digit was read yet. A digit after a leading 0 is refused, so "0"
            // passes but "01" does not; there is no octal here, unlike in parse_ipv4.
            if (piece == -1) piece = number;
            else if (piece == 0) return false;
            else piece = piece * 10 + number;
            if (piece > 255) return false;
            ++at;
        }
        // Two numbers share one piece. For "192.168" it first holds 192, then 192 * 256 + 168 =
        // 0xC0A8, and the index moves on after the second and fourth number.
        pieces[index] = static_cast<std::uint16_t>(pieces[index] * 0x100 + piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++index;
    }
    return numbers_seen == 4;
}

std::optional<Pieces> parse_ipv6(std::string_view text) {
    Pieces pieces{};
    std::size_t index = 0;
    std::optional<std::size_t> compress;
    std::size_t at = 0;
    if (at < text.size() && text[at] == ':') {
        if (text.substr(at, 2) != "::") return std::nullopt;
        at += 2;
        // The "::" takes one index itself, so it stands for at least one zero piece. compress
        // remembers where the pieces after it begin.
        compress = ++index;
    }
    while (at < text.size()) {
        if (index == 8) return std::nullopt;
        // The separator after a piece was already consumed below, so a colon here completes a
        // "::". A second one would make the gap lengths ambiguous and is refused.
        if (text[at] == ':') {
            if (compress) return std::nullopt;
            ++at;
            compress = ++index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && at < text.size() && hex_digit_value(text[at]) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit_value(text[at]));
            ++at;
            ++length;
        }
        if (at < text.size() && text[at] == '.') {
            if (length == 0) return std::nullopt;
            // The digits were read as hexadecimal, so step back and let the tail read them again
            // as decimal.
            at -= length;
            if (!read_ipv4_tail(text, at, pieces, index)) return std::nullopt;
            break;
        }
        if (at < text.size() && text[at] == ':') {
            ++at;
            // A single colon at the end, as in "1:", promises a piece that never comes.
            if (at >= text.size()) return std::nullopt;
        } else if (at < text.size()) {
            return std::nullopt;
        }
        pieces[index++] = static_cast<std::uint16_t>(value);
    }
    // Moves the pieces read after "::" to the end, last one first, leaving zeros in the gap.
    // "1::2" has stored 1 at index 0 and 2 at index 2; one swap puts the 2 at index 7.
    if (compress) {
        std::size_t swaps = index - *compress;
        index = 7;
        while (index != 0 && swaps > 0) {
            std::swap(pieces[index], pieces[*compress + swaps - 1]);
            --index;
            --swaps;
        }
    } else if (index != 8) {
        return std::nullopt;
    }
    return pieces;
}

// Lower-case hexadecimal pieces; the first longest run of two or more
// zero pieces becomes "::".
std::string serialise_ipv6(const Pieces& pieces) {
    // Starting at length 1 keeps a lone zero piece from being shortened, and start 8 matches no
    // index when no run qualifies.
    std::size_t best_start = 8, best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        if (pieces[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && pieces[end] == 0) ++end;
        if (end - i > best_length) {
            best_start = i;
            best_length = end - i;
        }
        i = end;
    }
    std::string out = "[";
    constexpr std::string_view digits = "0123456789abcdef";
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == best_start) {
            // After an earlier piece its own ":" is already written, so one more completes the
            // "::"; only at the start are both needed.
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        std::string piece;
        // Digits come lowest first and are inserted at the front. The empty test makes a zero
        // piece write "0".
        for (unsigned value = pieces[i]; value != 0 || piece.empty(); value >>= 4) piece.insert(0, 1, digits[value & 0xF]);
        out += piece;
        if (i != 7) out += ':';
    }
    out += ']';
    return out;
}

bool needs_idna(std::string_view domain) {
    // Labels already in "xn--" form are ASCII but still go to libidn2, so that a malformed one is
    // refused rather than passed through.
    if (std::ranges::any_of(domain, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return true;
    return std::ranges::any_of(split_dots(domain),
                               [](std::string_view label) { return equals_ascii_nocase(label.substr(0, 4), "xn--"); });
}

struct Idn2Free {
    void operator()(char* text) const { idn2_free(text); }
};

// UTS #46 ToASCII without the DNS length limits or hyphen checks of a
// strict reading; an all-ASCII name without A-labels only loses its case.
std::optional<std::string> domain_to_ascii(const std::string& domain) {
    if (!needs_idna(domain)) return ascii_lower(domain);
    char* raw = nullptr;
    const int rc = idn2_to_ascii_8z(domain.c_str(), &raw, IDN2_NONTRANSITIONAL);
    // Takes ownership before the result code is looked at, so the library's buffer is released on
    // the failure path too.
    const std::unique_ptr<char, Idn2Free> mapped(raw);
    if (rc != IDN2_OK || !mapped) return std::nullopt;
    return std::string(mapped.get());
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, bool special) {
    if (input.starts_with('[')) {
        if (!input.ends_with(']') || input.size() < 2) return std::nullopt;
        auto pieces = parse_ipv6(input.substr(1, input.size() - 2));
        if (!pieces) return std::nullopt;
        return serialise_ipv6(*pieces);
    }
    if (!special) {
        if (std::ranges::any_of(input, is_forbidden_host_point)) return std::nullopt;
        std::string out;
        percent_encode_into(out, input, c0_control_set);
        return out;
    }
    // Decoding comes before the mapping, so escaped letters are lowered and mapped like typed
    // ones: "ex%41mple.com" ends as "example.com".
    const std::string domain = percent_decode(input);
    if (!is_valid_utf8(domain)) return std::nullopt;
    auto ascii = domain_to_ascii(domain);
    if (!ascii || ascii->empty()) return std::nullopt;
    if (std::ranges::any_of(*ascii, is_forbidden_domain_point)) return std::nullopt;
    if (ends_in_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        return serialise_ipv4(*address);
    }
    return ascii;
}

}  // namespace harvel::engine::whatwg
