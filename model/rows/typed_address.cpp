#include "model/rows/typed_address.h"

#include "engine/naming/unicode_text.h"

namespace harvel::model {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A scheme is a letter followed by letters, digits, "+", "-" or "." up to
// a ":"; without one the text is a relative address that has no base.
bool has_scheme(std::string_view text) {
    if (text.empty() || !is_ascii_letter(text.front())) return false;
    for (const char c : text.substr(1)) {
        if (c == ':') return true;
        const bool allowed = is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed) return false;
    }
    return false;
}

}  // namespace

std::expected<engine::Url, std::string> parse_address(std::string_view typed) {
    const std::string_view text = engine::trim_white_space(typed);
    auto parsed = engine::Url::parse(text);
    if (parsed || has_scheme(text) || engine::has_white_space(text)) return parsed;
    const std::string_view host = text.substr(0, text.find('/'));
    if (host.find('.') == std::string_view::npos) return parsed;
    return engine::Url::parse("https://" + std::string(text));
}

}  // namespace harvel::model
