#pragma once
// What proves that a server still serves the same file: its strong entity
// tag (with the host it came from) and its Last-Modified text.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

struct Validators {
    std::optional<std::string> etag;       // as sent, quotes included
    std::optional<std::string> etag_host;  // only together with etag
    std::optional<std::string> last_modified;

    // From the first answer's ETag, Last-Modified and Date headers and the
    // host of its final address. A weak or malformed tag gives nothing at
    // all; Last-Modified counts only when the Date is at least a second
    // later, since a file changed within the second of the answer may change
    // again under the same time.
    static Validators from_headers(std::optional<std::string_view> etag,
                                   std::optional<std::string_view> last_modified,
                                   std::optional<std::string_view> date,
                                   std::optional<std::string_view> host);

    // The validator an answer from `host` must repeat: the entity tag when
    // it was taken from that host (or neither host is known), else
    // Last-Modified, which may be absent too.
    std::optional<std::string_view> for_host(std::optional<std::string_view> host) const;

    // The If-Range value for a request to `address`: for_host of its host.
    std::optional<std::string_view> if_range(std::optional<std::string_view> address) const;

    bool operator==(const Validators&) const = default;
};

// Two quotation marks around anything without another one.
bool is_strong_etag(std::string_view text);

}  // namespace harvel::engine
