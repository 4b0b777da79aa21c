#pragma once
// Filling "{name}" placeholders of a translated template. Values are wrapped
// in bidi isolates only when the sentence or a value needs them, so an
// all left-to-right sentence carries no invisible characters.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace harvel::i18n {

struct NamedValue {
    std::string_view name;
    std::string_view value;
};

// A placeholder without a value, and an unclosed "{", stay as written; the
// first value of a name is used.
std::string format_named(std::string_view template_text, std::span<const NamedValue> values);
inline std::string format_named(std::string_view template_text,
                                std::initializer_list<NamedValue> values) {
    return format_named(template_text, std::span<const NamedValue>(values.begin(), values.size()));
}

}  // namespace harvel::i18n
