#pragma once
// A quick reader of JSON text held in memory, for the texts that are JSON
// through and through (nearly all of them). `well_formed` checks a text
// without building anything; `scan_events` then hands a well-formed text's
// values to a handler with the calls, values and offsets nlohmann/json's
// SAX parser gives for it, several times faster, since it walks bytes
// rather than an iterator and copies a string's bytes in runs. A text that
// is not well-formed goes to nlohmann/json's parser whole, whose words for
// the fault are the ones shown: `well_formed` may refuse a rare valid text
// (a number no double holds exactly as the parser reads it), never accept
// one the parser refuses.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace harvel::json::detail {

namespace strict_scan_parts {

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes that need no look inside a string: printable ASCII other than the
// quote and the backslash.
inline bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

inline int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits of a \u escape at `at`, or -1.
inline int code_unit(std::string_view text, std::size_t at) {
    if (text.size() - at < 4) return -1;
    int unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hex_digit(text[at + i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The length of the UTF-8 sequence at `at` as the parser takes it (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
inline std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto follows = [&](std::size_t i, unsigned char low, unsigned char high) {
        return at + i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return follows(1, 0xA0, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        return follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0)
        return follows(1, 0x90, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) {
        return follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    if (lead == 0xF4)
        return follows(1, 0x80, 0x8F) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

inline void put_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A number as the parser reads it: its kind and value.
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Integer, Float } kind = Kind::Unsigned;
    std::uint64_t unsigned_number = 0;
    std::int64_t integer = 0;
    double floating = 0;
};

// The parser takes a whole number within 64 bits as one and any other
// number as a double; none when that double is not finite (which the
// parser refuses) or not surely the one the parser's strtod gives.
inline bool read_number(std::string_view token, bool whole, Number& number) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (whole) {
        if (token.front() != '-') {
            if (auto [end, error] = std::from_chars(first, last, number.unsigned_number);
                error == std::errc{} && end == last) {
                number.kind = Number::Kind::Unsigned;
                return true;
            }
        } else if (auto [end, error] = std::from_chars(first, last, number.integer);
                   error == std::errc{} && end == last) {
            number.kind = Number::Kind::Integer;
            return true;
        }
    }
    auto [end, error] = std::from_chars(first, last, number.floating);
    number.kind = Number::Kind::Float;
    return error == std::errc{} && end == last && std::isfinite(number.floating);
}

}  // namespace strict_scan_parts

// The walk of one text: with `Deliver` false it only checks; with it true
// it assumes a checked text and calls `events` as nlohmann/json's SAX
// parser does, `read` set before each call to the bytes that parser has
// taken by then (past the token; past the byte after a number, when one
// follows). An event that answers false ends the walk.
template <bool Deliver, class Events>
class StrictScan {
public:
    StrictScan(std::string_view text, std::size_t& read, Events* events)
        : text_(text), read_(read), events_(events) {}

    // Whether the walk went to the end: the text is well-formed (checking),
    // or no event refused (delivering).
    bool run() {
        std::vector<char> open;  // '{' or '[' per container, innermost last
        skip_space();
        for (;;) {
            // A value is due here.
            if (at_ >= text_.size()) return false;
            const char c = text_[at_];
            if (c == '{' || c == '[') {
                ++at_;
                if (!event([&] {
                        return c == '{' ? events_->start_object(std::size_t(-1))
                                        : events_->start_array(std::size_t(-1));
                    })) {
                    return false;
                }
                skip_space();
                const char closing = c == '{' ? '}' : ']';
                if (at_ < text_.size() && text_[at_] == closing) {
                    ++at_;
                    if (!event([&] {
                            return c == '{' ? events_->end_object() : events_->end_array();
                        }))
                        return false;
                } else {
                    open.push_back(c);
                    if (c == '{' && !key()) return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: a comma and the next, or closing brackets.
            for (;;) {
                skip_space();
                if (open.empty()) return at_ == text_.size();
                if (at_ >= text_.size()) return false;
                const char next = text_[at_++];
                const char kind = open.back();
                if (next == ',') {
                    skip_space();
                    if (kind == '{' && !key()) return false;
                    break;
                }
                if (next != (kind == '{' ? '}' : ']')) return false;
                open.pop_back();
                if (!event(
                        [&] { return kind == '{' ? events_->end_object() : events_->end_array(); }))
                    return false;
            }
        }
    }

private:
    template <class Call>
    bool event(Call call) {
        if constexpr (Deliver) {
            read_ = at_;
            return call();
        } else {
            return true;
        }
    }

    void skip_space() {
        while (at_ < text_.size() && strict_scan_parts::is_space(text_[at_])) ++at_;
    }

    // A key, its colon and the space before its value.
    bool key() {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        if (!string_body()) return false;
        if (!event([&] { return events_->key(buffer_); })) return false;
        skip_space();
        if (at_ >= text_.size() || text_[at_] != ':') return false;
        ++at_;
        skip_space();
        return true;
    }

    bool scalar() {
        const char c = text_[at_];
        if (c == '"') {
            if (!string_body()) return false;
            return event([&] { return events_->string(buffer_); });
        }
        if (c == 't') return literal("true", [&] { return events_->boolean(true); });
        if (c == 'f') return literal("false", [&] { return events_->boolean(false); });
        if (c == 'n') return literal("null", [&] { return events_->null(); });
        return number();
    }

    template <class Call>
    bool literal(std::string_view word, Call call) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return event(call);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        using strict_scan_parts::is_digit;
        const std::size_t begin = at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ >= text_.size() || !is_digit(text_[at_])) return false;
        if (text_[at_] == '0') {
            ++at_;
        } else {
            digits();
        }
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            whole = false;
            if (!digits()) return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            whole = false;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        strict_scan_parts::Number number;
        if (!strict_scan_parts::read_number(text_.substr(begin, at_ - begin), whole, number))
            return false;
        if constexpr (Deliver) {
            // The parser has taken the byte after the number to see it end.
            read_ = at_ < text_.size() ? at_ + 1 : at_;
            switch (number.kind) {
                case strict_scan_parts::Number::Kind::Unsigned:
                    return events_->number_unsigned(number.unsigned_number);
                case strict_scan_parts::Number::Kind::Integer:
                    return events_->number_integer(number.integer);
                case strict_scan_parts::Number::Kind::Float:
                    return events_->number_float(number.floating, no_text_);
            }
        }
        return true;
    }

    // A string from its opening quote to past its closing one; its value
    // in `buffer_` when delivering.
    bool string_body() {
        ++at_;
        if constexpr (Deliver) buffer_.clear();
        for (;;) {
            const std::size_t run = at_;
            while (at_ < text_.size() &&
                   strict_scan_parts::is_plain(static_cast<unsigned char>(text_[at_])))
                ++at_;
            if constexpr (Deliver) buffer_.append(text_.data() + run, at_ - run);
            if (at_ >= text_.size()) return false;
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (!escape()) return false;
                continue;
            }
            const std::size_t length = strict_scan_parts::utf8_length(text_, at_);
            if (length == 0) return false;
            if constexpr (Deliver) buffer_.append(text_.data() + at_, length);
            at_ += length;
        }
    }

    bool escape() {
        ++at_;
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        char plain = 0;
        switch (c) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                return unicode_escape();
            default:
                return false;
        }
        if constexpr (Deliver) buffer_.push_back(plain);
        return true;
    }

    // After "\u": a code unit, or a pair of them for a code point past the
    // basic plane; a lone surrogate is refused.
    bool unicode_escape() {
        const int first = strict_scan_parts::code_unit(text_, at_);
        if (first < 0) return false;
        at_ += 4;
        std::uint32_t code = static_cast<std::uint32_t>(first);
        if (first >= 0xDC00 && first <= 0xDFFF) return false;
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") return false;
            const int second = strict_scan_parts::code_unit(text_, at_ + 2);
            if (second < 0xDC00 || second > 0xDFFF) return false;
            at_ += 6;
            code = 0x10000 + ((static_cast<std::uint32_t>(first) - 0xD800) << 10) +
                   (static_cast<std::uint32_t>(second) - 0xDC00);
        }
        if constexpr (Deliver) strict_scan_parts::put_utf8(buffer_, code);
        return true;
    }

    std::string_view text_;
    std::size_t& read_;
    Events* events_;
    std::size_t at_ = 0;
    std::string buffer_;
    std::string no_text_;
};

// Whether `text` is one JSON value with nothing but white space around it,
// as the parser reads it.
inline bool well_formed(std::string_view text) {
    // Never called: the check makes no events.
    struct CheckOnly {
        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool number_integer(std::int64_t) { return true; }
        bool number_unsigned(std::uint64_t) { return true; }
        bool number_float(double, const std::string&) { return true; }
        bool string(std::string&) { return true; }
        bool key(std::string&) { return true; }
        bool start_object(std::size_t) { return true; }
        bool end_object() { return true; }
        bool start_array(std::size_t) { return true; }
        bool end_array() { return true; }
    };
    std::size_t read = 0;
    return StrictScan<false, CheckOnly>(text, read, nullptr).run();
}

// A well-formed text's values handed to `events`; false when an event
// refused.
template <class Events>
bool scan_events(std::string_view text, std::size_t& read, Events& events) {
    return StrictScan<true, Events>(text, read, &events).run();
}

}  // namespace harvel::json::detail
