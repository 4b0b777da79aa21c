// Trims by code point, so a multi-byte space goes whole and a byte that is
// not UTF-8 stops the trim as any other character would.

#include "debrid/text_trim.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace harvel::debrid {

std::string_view trim_white_space(std::string_view text) {
    const char* bytes = text.data();
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    while (length > start) {
        std::int32_t before = length;
        UChar32 c = 0;
        U8_PREV(bytes, start, before, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        length = before;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - start));
}

}  // namespace harvel::debrid
