#pragma once
// File extensions for the media types downloads usually come as. Text types
// have no row on purpose: an HTML answer must not turn a name into .html.

#include <optional>
#include <string_view>

namespace harvel::engine {

// The extension (without dot) of a Content-Type value, parameters ignored.
std::optional<std::string_view> extension_for_content_type(std::string_view value);

// The first media type of the table with this extension (without dot),
// compared without case.
std::optional<std::string_view> content_type_for_extension(std::string_view extension);

// Whether the extension (without dot) is one the table knows.
bool is_known_extension(std::string_view extension);

}  // namespace harvel::engine
