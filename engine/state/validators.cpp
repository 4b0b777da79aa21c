// A strong tag kept with its host, a Last-Modified kept only when the answer
// came a second or more after it, and which of them an If-Range may send.

#include "engine/state/validators.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>

#include "engine/state/address_text.h"
#include "engine/state/http_date.h"

namespace harvel::engine {

namespace {

// Trims Unicode white space, which is wider than HTTP's blanks: a tag that
// arrives with, say, a no-break space around it is still the same tag.
std::string_view trim_white_space(std::string_view text) {
    const auto* bytes = text.data();
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    while (length > begin) {
        std::int32_t previous = length;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        length = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(length - begin));
}

}  // namespace

bool is_strong_etag(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
           text.substr(1, text.size() - 2).find('"') == std::string_view::npos;
}

Validators Validators::from_headers(std::optional<std::string_view> etag,
                                    std::optional<std::string_view> last_modified,
                                    std::optional<std::string_view> date,
                                    std::optional<std::string_view> host) {
    Validators validators;
    if (etag) {
        const std::string_view tag = trim_white_space(*etag);
        if (!is_strong_etag(tag)) return {};
        validators.etag = std::string(tag);
        if (host) validators.etag_host = std::string(*host);
    }
    if (last_modified && date) {
        const auto modified = parse_http_date(*last_modified);
        const auto answered = parse_http_date(*date);
        if (modified && answered && *answered >= *modified + std::chrono::seconds(1)) {
            validators.last_modified = std::string(*last_modified);
        }
    }
    return validators;
}

std::optional<std::string_view> Validators::for_host(std::optional<std::string_view> host) const {
    if (etag) {
        const bool same_host = host && etag_host && *host == *etag_host;
        const bool neither_known = !host && !etag_host;
        if (same_host || neither_known) return std::string_view(*etag);
    }
    if (last_modified) return std::string_view(*last_modified);
    return std::nullopt;
}

std::optional<std::string_view> Validators::if_range(std::optional<std::string_view> address) const {
    std::optional<std::string> host;
    if (address) host = address_host(*address);
    return for_host(host ? std::optional<std::string_view>(*host) : std::nullopt);
}

}  // namespace harvel::engine
