/*
 * Collects or discards a request's body through cpp-httplib's content reader. Both paths first ask
 * has_body, then pick the reader's form by content type: two callbacks for a multipart form, one
 * for other bodies. A callback that returns false stops the read.
 */
#include "engine/serving/request_body.h"

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

bool has_body(const httplib::Request& request) {
    return request.has_header("Content-Length") ||
           equals_ascii_nocase(request.get_header_value("Transfer-Encoding"), "chunked");
}

std::expected<RequestBody, BodyFault> read_body(const httplib::Request& request, const httplib::ContentReader& reader,
                                                std::size_t limit, const httplib::Response& response) {
    RequestBody body;
    if (!has_body(request)) return body;
    std::size_t taken = 0;
    bool over = false;
    // False past the limit, which ends the read.
    const auto count = [&](std::size_t size) {
        // taken never exceeds limit, so the subtraction cannot wrap: with limit 10 and taken 8, a
        // piece of 3 is over, as 3 > 2. Once set, over stays set.
        over = over || size > limit - taken;
        if (!over) taken += size;
        return !over;
    };
    bool read = false;
    if (request.is_multipart_form_data()) {
        // Set before any part arrives, so that even a form without parts is told apart from plain
        // bytes.
        FormPairs& parts = body.parts.emplace();
        read = reader(
            [&](const httplib::MultipartFormData& part) {
                if (!count(part.name.size())) return false;
                parts.emplace_back(part.name, std::string());
                return true;
            },
            [&](const char* data, std::size_t size) {
                if (parts.empty() || !count(size)) return false;
                parts.back().second.append(data, size);
                return true;
            });
    } else {
        read = reader([&](const char* data, std::size_t size) {
            if (!count(size)) return false;
            body.bytes.append(data, size);
            return true;
        });
    }
    // Tested before the plain failure, since a callback that refuses a piece also makes the reader
    // fail.
    if (over || (!read && response.status == 413)) return std::unexpected(BodyFault::too_long);
    if (!read) return std::unexpected(BodyFault::unreadable);
    return body;
}

void skip_body(const httplib::Request& request, const httplib::ContentReader& reader) {
    if (!has_body(request)) return;
    const auto pass = [](const char*, std::size_t) { return true; };
    if (request.is_multipart_form_data())
        (void)reader([](const httplib::MultipartFormData&) { return true; }, pass);
    else
        (void)reader(pass);
}

}  // namespace harvel::engine
