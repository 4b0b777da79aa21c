#include "json/detail/malformed_text.h"

#include <array>

namespace harvel::json::detail {

namespace {

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The last byte before the one the parser stopped at that is not white
// space; a comma there makes a closing bracket a trailing comma.
char before_stop(const HeldBytes& text, std::size_t read) {
    std::size_t at = read > 0 ? read - 1 : 0;
    while (at > 0) {
        const std::optional<char> c = text.at(--at);
        if (!c) return '\0';
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return *c;
    }
    return '\0';
}

std::string end_of_input(std::string_view parser) {
    if (holds(parser, "parsing object")) return "EOF while parsing an object";
    if (holds(parser, "parsing array")) return "EOF while parsing a list";
    return "EOF while parsing a value";
}

std::string in_string(std::string_view parser, const HeldBytes& text, std::size_t read) {
    if (holds(parser, "missing closing quote")) return "EOF while parsing a string";
    // A "\\u" whose four digits the text's end cuts off.
    if (holds(parser, "4 hex digits") && !text.at(read)) return "unexpected end of hex escape";
    if (holds(parser, "control character")) return "control character (\\u0000-\\u001F) found while parsing a string";
    if (holds(parser, "surrogate")) return "lone leading surrogate in hex escape";
    if (holds(parser, "UTF-8")) return "invalid unicode code point";
    return "invalid escape";
}

// nlohmann calls every unknown byte an invalid literal; only a token that
// begins like true, false or null is a misspelt word, anything else is no
// value at all. Its message ends with what it read since the last token,
// "last read: '"id":tru}'": the literal starts after the last separator.
std::string bad_literal(std::string_view parser) {
    constexpr std::string_view last_read = "last read: '";
    const std::size_t at = parser.rfind(last_read);
    if (at == std::string_view::npos) return "expected value";
    std::string_view read = parser.substr(at + last_read.size());
    if (const std::size_t separator = read.find_last_of(":,[{ \t\r\n"); separator != std::string_view::npos) {
        read.remove_prefix(separator + 1);
    }
    const char first = read.empty() ? '\0' : read.front();
    return first == 't' || first == 'f' || first == 'n' ? "expected ident" : "expected value";
}

}  // namespace

std::string malformed_words(std::string_view parser, const HeldBytes& text, std::size_t read) {
    if (holds(parser, "unexpected end of input")) return end_of_input(parser);
    if (holds(parser, "invalid string")) return in_string(parser, text, read);
    if (holds(parser, "invalid number")) return "invalid number";
    if (holds(parser, "number overflow")) return "number out of range";
    if (holds(parser, "invalid literal")) return bad_literal(parser);
    // A bracket that closes its own container right after a comma.
    const bool closing = (holds(parser, "parsing object key") && holds(parser, "unexpected '}'")) ||
                         (holds(parser, "parsing value") && holds(parser, "unexpected ']'"));
    if (closing && before_stop(text, read) == ',') return "trailing comma";
    if (holds(parser, "parsing object separator")) return "expected `:`";
    if (holds(parser, "parsing object key")) return "key must be a string";
    if (holds(parser, "parsing object")) return "expected `,` or `}`";
    if (holds(parser, "parsing array")) return "expected `,` or `]`";
    if (holds(parser, "parsing value")) return "expected value";
    return std::string(parser);
}

}  // namespace harvel::json::detail
