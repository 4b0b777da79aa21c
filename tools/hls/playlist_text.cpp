/*
 * Cuts playlist text into lines, reads attributes and numbers from them, and judges whether a list
 * is protected. The splitter validates the whole text before it cuts, and its lines are views, so
 * the caller's buffer has to outlive them. The protection check needs both forms: it looks for
 * markers in the raw text and runs the key lines through the attribute parser. Text over a limit
 * gives no result at all, not a shortened one.
 */
#include "tools/hls/playlist_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/naming/unicode_text.h"

namespace harvel::tools::hls {
namespace {

// U+0085, U+2028 and U+2029 are line breaks to Unicode but not to the splitter, which cuts at CR
// and LF only.
bool is_refused_char(char32_t c) {
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    return c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// The value after "=" at `at`, and where the scan goes on; none for an
// empty, unclosed or malformed value.
struct ValueRead {
    std::string_view value;
    // One past the comma, or `line.size() + 1` when the value ended the line; the parser's `at <
    // line.size()` loop stops on that too.
    std::size_t next;
};
std::optional<ValueRead> value_at(std::string_view line, std::size_t at) {
    if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos || close == at + 1) return std::nullopt;
        const std::size_t after = close + 1;
        // Only a comma or the line's end may follow the closing quote: `A="x"y` is malformed.
        if (after < line.size() && line[after] != ',') return std::nullopt;
        return ValueRead{line.substr(at + 1, close - at - 1), after + 1};
    }
    std::size_t end = line.find(',', at);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view value = line.substr(at, end - at);
    if (value.empty() || value.find('"') != std::string_view::npos) return std::nullopt;
    return ValueRead{value, end + 1};
}

}  // namespace

bool has_non_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::optional<std::vector<std::string_view>> split_playlist_lines(std::string_view text) {
    if (!engine::is_valid_utf8(text)) return std::nullopt;
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        if (is_refused_char(c.value)) return std::nullopt;
        at += c.size;
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Tested before a line is added, so exactly `max_lines` lines pass. A line end at the very
        // end of the text opens no further line: "a\n" gives one line, "a\n\nb" three, the middle
        // one empty.
        if (lines.size() == max_lines) return std::nullopt;
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is one break: in "a\r\nb" the CR is at 1 and the next line starts at 3.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::optional<AttributeMap> parse_attribute_list(std::string_view line) {
    if (line.size() > max_tag_line_bytes) return std::nullopt;
    AttributeMap attributes;
    std::size_t stored = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t name_end = at;
        while (name_end < line.size() && is_name_char(line[name_end])) ++name_end;
        std::optional<ValueRead> read;
        if (name_end > at && name_end < line.size() && line[name_end] == '=') read = value_at(line, name_end + 1);
        if (!read) {
            // The scan goes on after the name, or after one character when there was none. In
            // `#EXT-X-KEY:METHOD=NONE` it steps over "#", drops `EXT-X-KEY` for its ":", steps
            // over that and then reads `METHOD`.
            at = name_end > at ? name_end : at + 1;
            continue;
        }
        // Counts pairs read, not names kept: a repeated name replaces the earlier value yet still
        // uses up one of the 64.
        if (++stored > max_attributes) return std::nullopt;
        attributes.insert_or_assign(std::string(line.substr(at, name_end - at)), std::string(read->value));
        at = read->next;
    }
    return attributes;
}

bool is_protected_playlist(std::string_view text, const std::vector<std::string_view>& lines) {
    for (std::string_view marker :
         {"skd://", "com.apple.streamingkeydelivery", "com.microsoft.playready", "#EXT-X-FAXS-CM:"})
        if (text.find(marker) != std::string_view::npos) return true;
    for (std::string_view line : lines) {
        if (!line.starts_with("#EXT-X-KEY:") && !line.starts_with("#EXT-X-SESSION-KEY:")) continue;
        const auto attributes = parse_attribute_list(line);
        // A key line over the limits hides its method, so it counts as protected.
        if (!attributes) return true;
        // The prefix also takes in longer names such as `SAMPLE-AES-CTR`.
        if (const auto method = attributes->find("METHOD");
            method != attributes->end() && method->second.starts_with("SAMPLE-AES"))
            return true;
        if (const auto format = attributes->find("KEYFORMAT");
            format != attributes->end() && format->second != "identity")
            return true;
    }
    return false;
}

Reading<double> parse_decimal(std::string_view raw) {
    const std::string_view text = engine::trim_white_space(raw);
    if (has_non_ascii(text) || text.find('_') != std::string_view::npos) return Reading<double>::bad();
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    // The sign comes off by hand because `from_chars` takes no "+"; a second sign, as in "+-5", is
    // then no number.
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    // from_chars takes its own "-" and "nan(...)"; neither is a form here.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+' ||
        digits.find('(') != std::string_view::npos)
        return Reading<double>::absent();
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be used up: "12abc" stops at "a" and is absent, not 12.
    if (end != digits.data() + digits.size()) return Reading<double>::absent();
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinite; too small as zero or a subnormal.
        value = std::strtod(std::string(digits).c_str(), nullptr);
    } else if (error != std::errc()) {
        return Reading<double>::absent();
    }
    if (negative) value = -value;
    // "inf" and "nan" do parse, and so end here as bad, as does "1e999".
    if (!std::isfinite(value)) return Reading<double>::bad();
    return Reading<double>::of(value);
}

}  // namespace harvel::tools::hls
