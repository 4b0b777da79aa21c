#pragma once
// The browser's proxy as the host passes it on: only scheme://host:port
// with a scheme the engine speaks and nothing else in it, so no login or
// stray text the extension picked up reaches the program.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::nmhost {

// None unless the text is exactly such a proxy (blanks around it aside);
// the port is written without a leading "+".
std::optional<std::string> normalised_proxy(std::string_view text);

// Longest proxy script passed on; a script must define FindProxyForURL.
inline constexpr std::size_t proxy_script_limit = 0x40000;

std::optional<std::string> usable_proxy_script(const std::optional<std::string>& script);

}  // namespace harvel::nmhost
