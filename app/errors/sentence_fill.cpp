// Placeholder filling with per-value isolation, and the scan that takes
// passwords out of the addresses a server's or a library's text may quote.

#include "app/errors/sentence_fill.h"

#include "engine/state/address_text.h"
#include "i18n/bidi.h"

namespace harvel::app::errors {
namespace {

// Compares whole names, case included, and takes the first match; null tells fill to leave the
// placeholder as written.
const Slot* find_slot(std::initializer_list<Slot> slots, std::string_view name) {
    for (const Slot& slot : slots) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '-' || c == '.';
}

// An address ends where a text around it would take over.
bool ends_address(char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '<' ||
           c == '>' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

}  // namespace

std::string fill(std::string_view template_text, std::initializer_list<Slot> slots) {
    // Must be worked out before the loop, which consumes template_text from the front; asked
    // later, it would judge only the remainder.
    const bool rtl_template = i18n::has_rtl_letters(template_text);
    std::string out;
    out.reserve(template_text.size() + 64);
    while (!template_text.empty()) {
        const auto open = template_text.find('{');
        if (open == std::string_view::npos) break;
        const auto close = template_text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const Slot* slot = find_slot(slots, template_text.substr(open + 1, close - open - 1));
        if (!slot) {
            out += template_text.substr(0, close + 1);
        } else {
            out += template_text.substr(0, open);
            // Passwords are removed before isolation, so the scan sees the bare value. Values are
            // never searched for placeholders: a "{path}" inside a server's text stays as it is.
            const std::string value = without_passwords(slot->value);
            if (slot->isolated && (rtl_template || i18n::has_rtl_letters(value))) {
                out += i18n::isolate_ltr(value);
            } else {
                out += value;
            }
        }
        template_text.remove_prefix(close + 1);
    }
    out += template_text;
    return out;
}

std::string without_passwords(std::string_view text) {
    std::string out;
    std::size_t done = 0;
    for (auto marker = text.find("://"); marker != std::string_view::npos;
         marker = text.find("://", marker + 3)) {
        std::size_t start = marker;
        while (start > done && is_scheme_char(text[start - 1])) --start;
        // A "://" with no scheme before it is no address; done stays put, so the text is copied
        // later unchanged.
        if (start == marker) continue;
        std::size_t end = marker + 3;
        while (end < text.size() && !ends_address(text[end])) ++end;
        out += text.substr(done, start - done);
        out += engine::address_without_password(text.substr(start, end - start));
        done = end;
        marker = end - 3;  // the next search starts after this address
    }
    // done moves only past an address, so 0 means none was found.
    if (done == 0) return std::string(text);
    out += text.substr(done);
    return out;
}

}  // namespace harvel::app::errors
