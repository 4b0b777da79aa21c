// A forgiving parameter reader, filename* decoded from UTF-8 or Latin-1, and
// a plain filename percent-decoded only when that plainly gives UTF-8.

#include "engine/naming/content_disposition.h"

#include <vector>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

struct Parameter {
    std::string name;
    std::string value;
};

// Where the parameters begin: after the disposition type when there is one
// (a first part without '='), else the whole value; none for a bare type.
std::optional<std::string_view> parameter_text(std::string_view value) {
    const std::size_t semicolon = value.find(';');
    if (semicolon != std::string_view::npos) {
        if (value.substr(0, semicolon).find('=') == std::string_view::npos) {
            return value.substr(semicolon + 1);
        }
        return value;
    }
    if (value.find('=') != std::string_view::npos) return value;
    return std::nullopt;
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const Utf8Char c = utf8_char_at(text, pos);
        if (!is_white_space(c.value)) break;
        pos += c.size;
    }
    return pos;
}

// A quoted string from just after its opening quote; a backslash takes the
// next character literally. Leaves `pos` after whatever follows the closing
// quote up to and including the next ';'.
std::string read_quoted(std::string_view text, std::size_t& pos) {
    std::string value;
    while (pos < text.size() && text[pos] != '"') {
        if (text[pos] == '\\') {
            ++pos;
            if (pos < text.size()) value += text[pos++];
            continue;
        }
        value += text[pos++];
    }
    const std::size_t semicolon = text.find(';', pos);
    pos = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    return value;
}

std::string read_token(std::string_view text, std::size_t& pos) {
    const std::size_t semicolon = text.find(';', pos);
    const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
    std::string value(trim_end_white_space(text.substr(pos, end - pos)));
    pos = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    return value;
}

std::vector<Parameter> read_parameters(std::string_view text) {
    std::vector<Parameter> parameters;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t stop = text.find_first_of("=;", pos);
        if (stop != std::string_view::npos && text[stop] == ';') {
            pos = stop + 1;  // a parameter without '=' means nothing
            continue;
        }
        std::string name(trim_white_space(text.substr(pos, stop - pos)));
        std::string value;
        if (stop == std::string_view::npos) {
            pos = text.size();
        } else {
            pos = skip_white_space(text, stop + 1);
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                value = read_quoted(text, pos);
            } else {
                value = read_token(text, pos);
            }
        }
        if (!name.empty()) parameters.push_back({std::move(name), std::move(value)});
    }
    return parameters;
}

const Parameter* first_named(const std::vector<Parameter>& parameters, std::string_view name) {
    for (const Parameter& parameter : parameters) {
        if (equals_ascii_nocase(parameter.name, name)) return &parameter;
    }
    return nullptr;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) append_utf8(text, static_cast<unsigned char>(byte));
    return text;
}

// RFC 5987: charset'language'percent-encoded-bytes.
std::optional<std::string> decode_extended(std::string_view value) {
    const std::size_t first = value.find('\'');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = value.find('\'', first + 1);
    if (second == std::string_view::npos) return std::nullopt;

    const std::string charset = ascii_lower(trim_white_space(value.substr(0, first)));
    const std::string bytes = percent_decode(trim_white_space(value.substr(second + 1)));
    std::string text;
    if (charset == "utf-8" || charset == "utf8") {
        if (!is_valid_utf8(bytes)) return std::nullopt;
        text = bytes;
    } else if (charset == "iso-8859-1" || charset == "iso_8859-1" || charset == "latin1" ||
               charset == "us-ascii") {
        text = latin1_to_utf8(bytes);
    } else {
        return std::nullopt;
    }
    if (trim_white_space(text).empty()) return std::nullopt;
    return text;
}

bool has_non_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// Some servers put percent-escaped UTF-8 into the plain parameter; decode it
// only when that is plainly what happened, so "a%20b.txt" stays as sent.
std::optional<std::string> decode_plain(std::string value) {
    if (value.find('%') != std::string::npos) {
        std::string decoded = percent_decode(value);
        if (is_valid_utf8(decoded) && has_non_ascii(decoded)) value = std::move(decoded);
    }
    if (trim_white_space(value).empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> name_from_content_disposition(std::string_view value) {
    const std::optional<std::string_view> text = parameter_text(value);
    if (!text) return std::nullopt;
    const std::vector<Parameter> parameters = read_parameters(*text);
    if (const Parameter* extended = first_named(parameters, "filename*")) {
        if (auto name = decode_extended(extended->value)) return name;
    }
    if (const Parameter* plain = first_named(parameters, "filename")) {
        return decode_plain(plain->value);
    }
    return std::nullopt;
}

}  // namespace harvel::engine
