// The display texts of a premium-link failure, through the catalogue, and
// its debug text: the kind's name, then its payload quoted the way a
// programmer's debug output quotes a text, so a log shows exactly which
// characters a service sent.

#include "engine/web/debrid_error.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

#include "i18n/tr.h"

namespace harvel::engine {

namespace {

constexpr std::array<std::string_view, debrid_error_kind_count> kind_names{
    "SignIn",       "NeedsApproval",  "AccountBlocked",  "NotPremium",     "HostDown",
    "LimitReached", "TooManyActive",  "IpRefused",       "FileUnavailable", "FileRefused",
    "PasswordNeeded", "TooManyRequests", "ServiceDown",  "TorrentUnavailable", "UnsafeName",
    "Other",
};

// In the order of the kinds, up to TorrentUnavailable.
constexpr std::array<std::string_view, 14> display_texts{
    "sign in again",
    "allow this device first (the service sent an email)",
    "the account is locked or not activated",
    "this needs a premium account",
    "the file host can't be reached through it right now",
    "the limit for this file host is used up for now",
    "too many downloads at once",
    "it refuses this connection (a VPN or server address?)",
    "the file is gone or unavailable on the file host",
    "it won't give this file",
    "the file is password-protected",
    "too many requests; slowing down",
    "it isn't responding",
    "the torrent can't be downloaded (nobody shares it, or its link can't be read)",
};

void append_hex_escape(std::string& out, UChar32 code_point) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    auto value = static_cast<std::uint32_t>(code_point);
    do {
        hex.insert(hex.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    out += "\\u{" + hex + "}";
}

// Control, format, unassigned, private-use and surrogate characters (C*)
// and separators (Z*) other than the plain space.
bool unprintable(UChar32 c) {
    if (c == ' ') return false;
    const auto category = U_GET_GC_MASK(c);
    return (category & (U_GC_C_MASK | U_GC_Z_MASK)) != 0;
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        switch (c) {
            case '\\': out += "\\\\"; continue;
            case '"': out += "\\\""; continue;
            case '\0': out += "\\0"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            default: break;
        }
        if (c < 0) {
            // A byte that is not UTF-8 shows as the replacement character,
            // as a lossy reading of the text would.
            out += "\xEF\xBF\xBD";
        } else if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) || unprintable(c)) {
            append_hex_escape(out, c);
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
        }
    }
    out += '"';
}

// `digits` places of `value` with the trailing zeros dropped; empty for 0.
std::string fraction(std::uint64_t value, int digits) {
    if (value == 0) return {};
    std::string text = std::to_string(value);
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    while (text.back() == '0') text.pop_back();
    return "." + text;
}

std::string duration_text(std::chrono::nanoseconds wait) {
    const auto total = static_cast<std::uint64_t>(wait.count() < 0 ? 0 : wait.count());
    const std::uint64_t seconds = total / 1'000'000'000;
    const std::uint64_t nanos = total % 1'000'000'000;
    if (seconds > 0) return std::to_string(seconds) + fraction(nanos, 9) + "s";
    if (nanos >= 1'000'000) return std::to_string(nanos / 1'000'000) + fraction(nanos % 1'000'000, 6) + "ms";
    if (nanos >= 1'000) return std::to_string(nanos / 1'000) + fraction(nanos % 1'000, 3) + "\u00B5s";
    return std::to_string(nanos) + "ns";
}

}  // namespace

std::string_view debrid_error_kind_name(DebridError::Kind kind) {
    return kind_names[static_cast<std::size_t>(kind)];
}

std::string DebridError::display_text() const {
    if (kind == Kind::UnsafeName) {
        return i18n::format_named(i18n::tr("a file's name can't be written safely: {name}"), {{"name", text}});
    }
    if (kind == Kind::Other) return text;
    return i18n::tr(display_texts[static_cast<std::size_t>(kind)]);
}

std::string DebridError::debug_text() const {
    std::string out(debrid_error_kind_name(kind));
    if (kind == Kind::TooManyRequests) {
        out += wait ? "(Some(" + duration_text(*wait) + "))" : "(None)";
    } else if (kind == Kind::UnsafeName || kind == Kind::Other) {
        out += '(';
        append_quoted(out, text);
        out += ')';
    }
    return out;
}

}  // namespace harvel::engine
