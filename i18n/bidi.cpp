// Closing what an inserted text leaves open, and isolates turned into
// embeddings fenced by marks of the direction each isolate took as a neutral.

#include "i18n/bidi.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace harvel::i18n {

namespace {

constexpr std::string_view pdf = "\u202C";  // pop directional formatting
constexpr std::string_view lre = "\u202A";
constexpr std::string_view rle = "\u202B";
constexpr std::string_view lrm = "\u200E";
constexpr std::string_view rlm = "\u200F";
// Every isolate character is three bytes in UTF-8.
constexpr std::size_t isolate_bytes = 3;

bool is_embedding_opener(UChar32 c) { return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; }
bool is_isolate_opener(UChar32 c) { return c >= 0x2066 && c <= 0x2068; }
bool is_rtl_class(UChar32 c) {
    const auto direction = u_charDirection(c);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

// Walks the characters of a UTF-8 text with their byte ranges; bytes that
// are not UTF-8 come out as negative code points, one byte each.
class Characters {
public:
    explicit Characters(std::string_view text)
        : text_(text),
          length_(static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX))) {}
    bool next(UChar32& c, std::string_view& bytes) {
        if (at_ >= length_) return false;
        const std::int32_t start = at_;
        U8_NEXT(text_.data(), at_, length_, c);
        bytes = text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at_ - start));
        return true;
    }
    std::size_t offset() const { return static_cast<std::size_t>(at_); }

private:
    std::string_view text_;
    std::int32_t length_;
    std::int32_t at_ = 0;
};

bool all_ascii_from(std::string_view text, std::size_t& at) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at == text.size();
}

enum class Open : bool { Embedding, Isolate };

// The direction of a first-strong isolate: its first strong character,
// nested isolates passed over.
bool first_strong_is_rtl(std::string_view rest, bool current_rtl) {
    Characters chars(rest);
    UChar32 c;
    std::string_view bytes;
    int depth = 0;
    while (chars.next(c, bytes)) {
        if (is_isolate_opener(c)) {
            ++depth;
        } else if (c == 0x2069) {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && c >= 0) {
            const auto direction = u_charDirection(c);
            if (direction == U_LEFT_TO_RIGHT) return false;
            if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
        }
    }
    return current_rtl;
}

std::string without_isolates(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    Characters chars(text);
    UChar32 c;
    std::string_view bytes;
    while (chars.next(c, bytes)) {
        if (c < 0x2066 || c > 0x2069) result += bytes;
    }
    return result;
}

}  // namespace

void append_closed(std::string& out, std::string_view text) {
    std::vector<Open> open;
    Characters chars(text);
    UChar32 c;
    std::string_view bytes;
    while (chars.next(c, bytes)) {
        if (is_embedding_opener(c)) {
            out += bytes;
            open.push_back(Open::Embedding);
        } else if (is_isolate_opener(c)) {
            out += bytes;
            open.push_back(Open::Isolate);
        } else if (c == 0x202C) {
            if (!open.empty() && open.back() == Open::Embedding) {
                out += bytes;
                open.pop_back();
            }
        } else if (c == 0x2069) {
            if (std::ranges::find(open, Open::Isolate) == open.end()) continue;
            while (open.back() == Open::Embedding) {
                out += pdf;
                open.pop_back();
            }
            open.pop_back();
            out += bytes;
        } else {
            out += bytes;
        }
    }
    for (auto mark = open.rbegin(); mark != open.rend(); ++mark) out += *mark == Open::Isolate ? pdi : pdf;
}

std::string closed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2 * isolate_bytes);
    append_closed(out, text);
    return out;
}

void append_isolated(std::string& out, std::string_view initiator, std::string_view text) {
    out += initiator;
    append_closed(out, text);
    out += pdi;
}

std::string isolate(std::string_view initiator, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2 * isolate_bytes);
    append_isolated(out, initiator, text);
    return out;
}

std::string isolate_ltr(std::string_view text) { return isolate(lri, text); }
std::string isolate_auto(std::string_view text) { return isolate(fsi, text); }

bool is_isolated(std::string_view text) {
    Characters chars(text);
    UChar32 c;
    std::string_view bytes;
    if (!chars.next(c, bytes) || !is_isolate_opener(c)) return false;
    int depth = 1;
    while (chars.next(c, bytes)) {
        if (is_isolate_opener(c)) {
            ++depth;
        } else if (c == 0x2069 && --depth == 0) {
            return chars.offset() == text.size();
        }
    }
    return false;
}

std::string_view strip_isolate(std::string_view text) {
    if (text.size() < 2 * isolate_bytes || !is_isolated(text)) return text;
    return text.substr(isolate_bytes, text.size() - 2 * isolate_bytes);
}

namespace {

// Whether any non-ASCII character passes the test; ASCII runs cannot, and
// are passed over without decoding.
template <typename Test>
bool any_beyond_ascii(std::string_view text, Test&& test) {
    std::size_t at = 0;
    if (all_ascii_from(text, at)) return false;
    Characters chars(text.substr(at));
    UChar32 c;
    std::string_view bytes;
    while (chars.next(c, bytes)) {
        if (c >= 0x80 && test(c)) return true;
    }
    return false;
}

}  // namespace

bool has_rtl_letters(std::string_view text) { return any_beyond_ascii(text, is_rtl_class); }

bool has_bidi_marks(std::string_view text) {
    return any_beyond_ascii(text, [](UChar32 c) {
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
               c == 0x200F || c == 0x061C;
    });
}

namespace {

enum class Strong : std::uint8_t { None, Left, Right };

struct Unit {
    UChar32 c;
    std::string_view bytes;
    std::ptrdiff_t match = -1;  // the other end of an isolate, -1 when it has none
};

std::vector<Unit> units_of(std::string_view text) {
    std::vector<Unit> units;
    Characters chars(text);
    UChar32 c;
    std::string_view bytes;
    std::vector<std::size_t> open;
    while (chars.next(c, bytes)) {
        units.push_back({c, bytes});
        if (is_isolate_opener(c)) {
            open.push_back(units.size() - 1);
        } else if (c == 0x2069 && !open.empty()) {
            units.back().match = static_cast<std::ptrdiff_t>(open.back());
            units[open.back()].match = static_cast<std::ptrdiff_t>(units.size() - 1);
            open.pop_back();
        } else if (c == '\n') {
            open.clear();  // no isolate reaches past the end of a paragraph
        }
    }
    return units;
}

// Numbers count as right to left beside neutrals; European digits are
// passed over, since they take the direction of the strong text before them.
Strong strong_of(UChar32 c) {
    if (c < 0) return Strong::None;
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT: return Strong::Left;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_ARABIC_NUMBER: return Strong::Right;
        default: return Strong::None;
    }
}

bool is_european_digit(UChar32 c) { return c >= 0 && u_charDirection(c) == U_EUROPEAN_NUMBER; }

// The direction an isolate takes as a neutral among the text around it:
// that of the strong text on both sides when they agree, else the
// direction of the part it stands in.
class NeutralDirection {
public:
    NeutralDirection(const std::vector<Unit>& units) : units_(units) {}

    Strong of(std::size_t opener, Strong part) const {
        const Strong before = before_of(opener, part);
        const auto closer = units_[opener].match;
        const Strong after = closer < 0 ? part : after_of(static_cast<std::size_t>(closer), before, part);
        return before == after ? before : part;
    }

private:
    Strong before_of(std::size_t at, Strong part) const {
        for (std::size_t i = at; i-- > 0;) {
            const Unit& unit = units_[i];
            if (unit.c == '\n' || (is_isolate_opener(unit.c))) return part;
            if (unit.c == 0x2069) {
                if (unit.match < 0) continue;
                i = static_cast<std::size_t>(unit.match);
                continue;
            }
            if (const Strong strong = strong_of(unit.c); strong != Strong::None) return strong;
        }
        return part;
    }

    Strong after_of(std::size_t at, Strong before, Strong part) const {
        for (std::size_t i = at + 1; i < units_.size(); ++i) {
            const Unit& unit = units_[i];
            if (unit.c == 0x2069 && unit.match < 0) continue;  // a stray closer is dropped
            if (unit.c == '\n' || unit.c == 0x2069) return part;
            if (is_isolate_opener(unit.c)) {
                if (unit.match < 0) return part;
                i = static_cast<std::size_t>(unit.match);
                continue;
            }
            if (is_european_digit(unit.c)) return before == Strong::Left ? Strong::Left : Strong::Right;
            if (const Strong strong = strong_of(unit.c); strong != Strong::None) return strong;
        }
        return part;
    }

    const std::vector<Unit>& units_;
};

struct OpenPart {
    bool rtl;
    bool outside_rtl;  // the mark written around the part
};

}  // namespace

std::string drop_isolates(std::string_view text, bool rtl_paragraph) {
    const bool has_isolates = text.find(lri) != std::string_view::npos ||
                              text.find(rli) != std::string_view::npos ||
                              text.find(fsi) != std::string_view::npos ||
                              text.find(pdi) != std::string_view::npos;
    if (!has_isolates) return std::string(text);
    if (!rtl_paragraph && !has_rtl_letters(text)) return without_isolates(text);

    // Each isolate becomes an embedding of its direction, fenced by marks of
    // the direction the isolate itself would take among its neighbours, so
    // the text around it is ordered as it was around the isolate.
    const std::vector<Unit> units = units_of(text);
    const NeutralDirection neutral(units);
    auto mark_of = [](bool rtl) { return rtl ? rlm : lrm; };
    auto strong = [](bool rtl) { return rtl ? Strong::Right : Strong::Left; };
    std::vector<OpenPart> parts;
    auto current = [&] { return parts.empty() ? rtl_paragraph : parts.back().rtl; };
    std::string out(mark_of(rtl_paragraph));
    auto close_part = [&] {
        out += pdf;
        out += mark_of(parts.back().outside_rtl);
        parts.pop_back();
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (unit.c == '\n') {
            while (!parts.empty()) close_part();
            out += unit.bytes;
            out += mark_of(rtl_paragraph);
        } else if (is_isolate_opener(unit.c)) {
            const std::string_view rest = text.substr(static_cast<std::size_t>(
                unit.bytes.data() + unit.bytes.size() - text.data()));
            const bool rtl = unit.c == 0x2067   ? true
                             : unit.c == 0x2066 ? false
                                                : first_strong_is_rtl(rest, current());
            const bool outside = neutral.of(i, strong(current())) == Strong::Right;
            out += mark_of(outside);
            out += rtl ? rle : lre;
            parts.push_back({rtl, outside});
        } else if (unit.c == 0x2069) {
            if (!parts.empty()) close_part();
        } else {
            out += unit.bytes;
        }
    }
    while (!parts.empty()) close_part();
    return out;
}

}  // namespace harvel::i18n
