#pragma once
// The file name a Content-Disposition header carries (RFC 6266 with the
// RFC 5987 "filename*" form), read leniently because servers get it wrong
// in every way: missing disposition types, stray quotes, raw UTF-8,
// percent-escapes in plain "filename".

#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// The name as the server gave it, path parts included; not yet sanitised.
std::optional<std::string> name_from_content_disposition(std::string_view value);

}  // namespace harvel::engine
