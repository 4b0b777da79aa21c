#pragma once
// The host of an address as the URL Standard reads it: "[...]" as IPv6, a
// special scheme's host percent-decoded, mapped to ASCII (libidn2, UTS #46
// non-transitional) and read as IPv4 when it ends in a number; any other
// scheme's host kept as written, percent-encoded. libidn2 applies the IDNA
// 2008 rules besides UTS #46, so a few names a browser takes (symbols, a
// label with a leading hyphen) are refused here: a host is refused rather
// than written differently.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine::whatwg {

// The serialised host, or none when the text is no host.
std::optional<std::string> parse_host(std::string_view input, bool special);

// The Standard's IPv4 parser on an ASCII host ("127.1", "0x7f.0.0.1",
// "2130706433" and a trailing dot all read), or none when the text is not
// an IPv4 address. The tracker test reads every scheme's host with it.
std::optional<std::uint32_t> parse_ipv4(std::string_view host);

}  // namespace harvel::engine::whatwg
