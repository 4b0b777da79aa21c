// Two passes over the template: the first decides whether any part needs
// isolates, the second fills in the values, isolated or bare as decided.

#include "i18n/format_named.h"

#include "i18n/bidi.h"

namespace harvel::i18n {

namespace {

const NamedValue* find_value(std::span<const NamedValue> values, std::string_view name) {
    for (const NamedValue& value : values) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

// Walks the template's pieces in order without keeping them, so the two
// passes below need no list of their own.
template <typename Literal, typename Value>
void for_each_piece(std::string_view text, std::span<const NamedValue> values, Literal&& literal,
                    Value&& value) {
    while (!text.empty()) {
        const auto open = text.find('{');
        if (open == std::string_view::npos) break;
        const auto close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (const NamedValue* found = find_value(values, name)) {
            literal(text.substr(0, open));
            value(found->value);
        } else {
            literal(text.substr(0, close + 1));
        }
        text.remove_prefix(close + 1);
    }
    literal(text);
}

bool needs_isolates(std::string_view text, std::span<const NamedValue> values) {
    bool needed = false;
    for_each_piece(
        text, values, [&](std::string_view piece) { needed = needed || has_rtl_letters(piece); },
        [&](std::string_view value) {
            needed = needed || has_rtl_letters(value) || has_bidi_marks(strip_isolate(value));
        });
    return needed;
}

}  // namespace

std::string format_named(std::string_view template_text, std::span<const NamedValue> values) {
    const bool isolates = needs_isolates(template_text, values);
    std::size_t size = template_text.size();
    for (const NamedValue& value : values) size += value.value.size() + 6;
    std::string out;
    out.reserve(size);
    for_each_piece(
        template_text, values, [&](std::string_view piece) { out += piece; },
        [&](std::string_view value) {
            if (!isolates) {
                out += strip_isolate(value);
            } else if (value.empty()) {
            } else if (is_isolated(value)) {
                append_isolated(out, value.substr(0, 3), strip_isolate(value));
            } else {
                append_isolated(out, fsi, value);
            }
        });
    return out;
}

}  // namespace harvel::i18n
