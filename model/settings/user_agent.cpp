// White space by ICU's Unicode property, so a no-break space or an
// ideographic space around the legacy text counts as well as a blank.

#include "model/settings/user_agent.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "json/record_reader.h"

namespace harvel::model {

std::string_view trim_unicode_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

bool is_legacy_user_agent(std::string_view text) { return trim_unicode_space(text) == legacy_user_agent; }

json::JsonRead<std::string> read_user_agent(const json::JsonNode& node) {
    auto text = json::read_string(node);
    if (!text) return text;
    if (is_legacy_user_agent(*text)) return std::string();
    return text;
}

}  // namespace harvel::model
