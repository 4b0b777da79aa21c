#pragma once
// Addresses read the way a browser reads them: the URL Standard's basic
// parser without a base, and its serialisation. The link finder hands on
// the text a browser would show for a link, and two spellings of one
// address (the case of scheme or host, a default port, an IDN host) meet
// under one key. curl's reading (`engine::Url`) stays the engine's own for
// downloads; this one only decides and writes texts.
//
// Special schemes are http, https, ftp, ws and wss (their hosts are
// domains or IP addresses, their paths lists); "file:" addresses are not
// read here (the link finder never takes them, and their own rules are
// long); every other scheme, ftps and ftpes among them, has an opaque
// host and path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::engine {

struct WhatwgUrl {
    std::string scheme;  // lower case
    std::string username;
    std::string password;
    // Serialised: a domain, "[v6]", a dotted IPv4 or an opaque host (empty
    // for "foo:///x"); none for a scheme without "//".
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;  // none for the scheme's default
    bool opaque_path = false;
    // One segment for an opaque path, else the path's segments.
    std::vector<std::string> path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    std::string href() const;
    std::string href_without_fragment() const;
};

// None when the text is not an absolute address (or is a "file:" one).
std::optional<WhatwgUrl> parse_whatwg_url(std::string_view input);

// The reference read against the base as a browser reads a link's
// address: an absolute reference stands alone; "//host", "/path", "?query",
// "#fragment" and a relative path take what they lack from the base. None
// when the result does not parse (or the base has an opaque path and the
// reference is more than a fragment).
std::optional<WhatwgUrl> parse_whatwg_url(std::string_view input, const WhatwgUrl& base);

bool is_special_scheme(std::string_view scheme);

}  // namespace harvel::engine
