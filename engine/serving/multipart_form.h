#pragma once
// A multipart/form-data body (RFC 7578 on RFC 2046's multipart syntax),
// read strictly: the boundary from the Content-Type's parameter, quoted or
// not; each part's headers with a Content-Disposition of "form-data" and a
// name; its content up to the CRLF before the next delimiter; the closing
// delimiter. Names and contents are the bytes sent, which need not be
// UTF-8; a part's other headers (a file's type) are read past.

#include <expected>
#include <string_view>

#include "engine/whatwg/form_urlencode.h"

namespace harvel::engine::serving {

enum class FormFault {
    no_boundary,   // not multipart/form-data, or without a usable boundary
    out_of_shape,  // a delimiter, a part's headers or the closing missing or wrong
};

// Whether the Content-Type names a multipart/form-data body.
bool is_multipart_form(std::string_view content_type);

// The form's (name, content) pairs in the order sent.
std::expected<FormPairs, FormFault> read_multipart_form(std::string_view content_type, std::string_view body);

}  // namespace harvel::engine::serving
