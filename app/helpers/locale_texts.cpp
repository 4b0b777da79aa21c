/*
 * Upper-cases the first character of a text with ICU and builds sentences on top of that. The
 * overload without a language asks for the current one at each call, and as_sentence goes through
 * it.
 */
#include "app/helpers/locale_texts.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "i18n/ui_locale.h"

namespace harvel::app {

std::string capitalize_first(std::string_view text, std::string_view language) {
    if (text.empty()) return {};
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t first_end = 0;
    UChar32 first = 0;
    // Moves first_end past one whole character: 1 byte for "a", 2 for "é". The macro needs at
    // least one byte to read, hence the early return for empty text.
    U8_NEXT(text.data(), first_end, length, first);
    // Only these two languages case i apart from the root's rules.
    const bool dotted = language == "tr" || language == "az";
    const icu::Locale locale = dotted ? icu::Locale(std::string(language).c_str()) : icu::Locale::getRoot();
    icu::UnicodeString head = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), first_end));
    // The mapping can change the length, "ß" becoming "SS", so the result is put together anew
    // rather than written over the old bytes.
    head.toUpper(locale);
    std::string out;
    head.toUTF8String(out);
    out.append(text.substr(static_cast<std::size_t>(first_end)));
    return out;
}

std::string capitalize_first(std::string_view text) { return capitalize_first(text, i18n::ui_language()); }

std::string as_sentence(std::string_view text) {
    std::string sentence = capitalize_first(text);
    if (!sentence.empty() && !sentence.ends_with('.') && !sentence.ends_with('!') && !sentence.ends_with('?')) {
        sentence += '.';
    }
    return sentence;
}

}  // namespace harvel::app
