#pragma once
// Reading one header of a request or an answer as text.

#include <optional>
#include <string>
#include <string_view>

#include "engine/http/headers.h"

namespace harvel::engine {

// The first value when it is readable as text (is_header_text), else none.
std::optional<std::string_view> header_str(const HeaderList& headers, std::string_view name);
std::optional<std::string_view> header_str(const HeaderMap& headers, std::string_view name);

// The first value as an owned text: unchanged when it is valid UTF-8, else
// with U+FFFD for each invalid sequence; none when absent.
std::optional<std::string> header_text(const HeaderList& headers, std::string_view name);

// Without HTTP's blanks (spaces and tabs) at either end.
std::string_view trim_blanks(std::string_view text);

// The first Content-Disposition value, raw.
std::optional<std::string_view> content_disposition(const HeaderList& headers);

}  // namespace harvel::engine
