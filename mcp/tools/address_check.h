#pragma once
// Which addresses add_download hands to the program: magnet links and
// http, https, ftp and ftps URLs with a host. Anything else (a file:
// address above all) is refused before a request is made.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::mcp {

// Why add_download refuses the address, in words that follow "isn't an
// address Harvel downloads: "; none when it is taken. `address` is already
// trimmed.
std::optional<std::string> address_refusal(std::string_view address);

}  // namespace harvel::mcp
