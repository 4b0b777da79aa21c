#pragma once
// The few readings of an address text that stored records need, on the
// serialized form of the URL standard ("scheme://user:password@host:port/...").
// They change nothing else in the text, so a stripped address still compares
// equal to the stripped form of the same address.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

// The address with the password of its user information removed; the user
// name stays ("ftp://anna:secret@host/f" gives "ftp://anna@host/f", and
// "http://:secret@host/" gives "http://host/"). Texts without one are
// returned unchanged.
std::string address_without_password(std::string_view address);

// What stands for a password in an address that is shown.
inline constexpr std::string_view hidden_password = "***";

// The address with the password of its user information replaced by
// "***", for answers that show a running download's address
// ("ftp://anna:secret@host/f" gives "ftp://anna:***@host/f"). Texts
// without one are returned unchanged.
std::string address_with_hidden_password(std::string_view address);

// A scheme followed by ":", no blanks or control characters, and for the
// network schemes (http, https, ftp, ws, wss) a host and a port that fits.
bool is_absolute_address(std::string_view address);

// The host of an address with an authority, in lower case and, for IPv6,
// without brackets ("::1"), as the engine's parsed addresses give it;
// nothing when it has none.
std::optional<std::string> address_host(std::string_view address);

}  // namespace harvel::engine
