// A strong tag kept with its host, a Last-Modified kept only when the answer
// came a second or more after it, and which of them an If-Range may send.

#include "engine/state/validators.h"

#include <chrono>

#include "engine/state/address_text.h"
#include "engine/state/http_date.h"
#include "i18n/text_pieces.h"

namespace harvel::engine {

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
        // Unicode white space, wider than HTTP's blanks: a tag that arrives
        // with, say, a no-break space around it is still the same tag.
        const std::string_view tag = i18n::trim_unicode_space(*etag);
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
