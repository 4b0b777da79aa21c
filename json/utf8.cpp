#include "json/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace harvel::json {

bool is_utf8(std::string_view bytes) {
    // ICU counts in 32-bit offsets; longer texts are checked in pieces cut
    // before a lead byte.
    while (!bytes.empty()) {
        std::size_t piece = std::min<std::size_t>(bytes.size(), std::numeric_limits<std::int32_t>::max());
        while (piece < bytes.size() && piece > 0 && (static_cast<unsigned char>(bytes[piece]) & 0xC0) == 0x80) {
            --piece;
        }
        const auto length = static_cast<std::int32_t>(piece);
        for (std::int32_t at = 0; at < length;) {
            UChar32 c;
            U8_NEXT(bytes.data(), at, length, c);
            if (c < 0) return false;
        }
        bytes.remove_prefix(piece);
    }
    return true;
}

}  // namespace harvel::json
