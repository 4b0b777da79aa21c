#pragma once
// A request's body as a cpp-httplib route reads it itself, through the
// content reader the library hands a route registered with one. The
// library reads nothing before such a route runs, so its own form rules
// (url-encoded forms refused over a size fixed when the library was
// built, multipart forms split into its own table) never apply; the route
// sets the limit. Shared by the program's own servers.

#include <httplib.h>

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "engine/whatwg/form_urlencode.h"

namespace harvel::engine {

enum class BodyFault {
    too_long,    // past the route's limit, or the library's payload limit
    unreadable,  // cut short, or a multipart form out of shape
};

struct RequestBody {
    std::string bytes;  // a body other than a multipart form, whole
    // A multipart form's parts, each its name and content, in order; the
    // library hands such a body only as parts.
    std::optional<FormPairs> parts;
};

// A request without a length and without chunks has no body: the reader
// would wait for one.
bool has_body(const httplib::Request& request);

// The body, read up to `limit` bytes (of a form's names and contents).
// `response` is the route's: the library notes there when it refused the
// body's declared length.
std::expected<RequestBody, BodyFault> read_body(const httplib::Request& request, const httplib::ContentReader& reader,
                                                std::size_t limit, const httplib::Response& response);

// Passed over unseen, so that it is not taken for the next request.
void skip_body(const httplib::Request& request, const httplib::ContentReader& reader);

}  // namespace harvel::engine
