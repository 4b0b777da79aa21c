#pragma once
// How the browser-like client presents itself: a desktop browser's request
// headers in the order that browser sends them, its TLS offer (cipher
// suites, key-exchange groups; ALPN h2 and http/1.1) and its HTTP/2 stream
// weight, as far as curl lets these be set. Sites that screen clients
// compare the headers with the User-Agent, so the profile follows the
// agent's browser family.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/http/headers.h"

namespace harvel::engine {

struct ProfileHeader {
    std::string name{};
    std::string value{};  // the browser's own value; unused for a slot
    bool slot = false;    // sent only with the request's own value
};

struct BrowserProfile {
    // In the browser's order; "User-Agent" is a slot, filled with the
    // request's agent or the client's.
    std::vector<ProfileHeader> headers{};
    std::string tls12_ciphers{};  // OpenSSL cipher list, the browser's order
    std::string tls13_ciphers{};
    std::string groups{};     // key-exchange groups OpenSSL 3.0 knows, in order
    long stream_weight = 16;  // HTTP/2 priority weight of a request, 1..256
};

// Firefox's profile for a Firefox agent, Chromium's for any other; client
// hints are sent only for an agent that names its Chrome version.
BrowserProfile browser_profile_for(std::string_view user_agent);

// The header lines of one request, in the profile's order: the profile's
// headers, the request's value replacing the profile's of the same name,
// then the request's headers the profile does not name. Unless the body is
// decoded, Accept-Encoding asks for identity (when the request names none):
// undecoded compressed bytes would be saved as the file.
std::vector<std::pair<std::string, std::string>> browser_header_lines(const BrowserProfile& profile,
                                                                      const HeaderMap& request,
                                                                      std::string_view user_agent,
                                                                      bool decoding);

}  // namespace harvel::engine
