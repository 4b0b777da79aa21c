#pragma once
// Which addresses add_download hands to the program: magnet links and
// http, https, ftp and ftps URLs with a host. Anything else (a file:
// address above all) is refused before a request is made.

#include <string_view>

namespace harvel::mcp {

// `address` is already trimmed.
bool is_downloadable_address(std::string_view address);

}  // namespace harvel::mcp
