#pragma once
// The heads the tools' relay reads and writes: a tool's request head, its
// proxy credentials and where it goes, and the server's answer made to
// close its connection. All pure; the relay's sockets are elsewhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::tools::relay {

inline constexpr std::size_t head_block_bytes = 4096;
inline constexpr std::size_t max_head_bytes = 65'536;

struct RequestHead {
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;  // trimmed, names as sent
};

struct RelayTarget {
    std::string host;  // without square brackets
    std::uint16_t port = 0;  // never 0
    // The head sent upstream for a plain request; none for CONNECT.
    std::optional<std::string> request;
};

// The length of the head in `buffer` (through its empty line), or none yet.
std::optional<std::size_t> head_length(std::string_view buffer);

std::optional<RequestHead> parse_request_head(std::string_view head);

// Basic credentials whose password is `password`, whatever the user name;
// compared in constant time.
bool proxy_authorized(const RequestHead& head, std::string_view password);

// A CONNECT authority, or an absolute http address; none for anything else.
std::optional<RelayTarget> relay_target(const RequestHead& head);

// The answer's status; 0 when its second word is no number up to 65535.
std::uint16_t response_status(std::string_view head);

// Without its connection headers and with "Connection: close" at the end.
std::string rewrite_response_head(std::string_view head);

// The relay's own answers.
inline constexpr std::string_view proxy_login_reply =
    "HTTP/1.1 407 Proxy Authentication Required\r\n"
    "Proxy-Authenticate: Basic realm=\"QRV\"\r\n"
    "Content-Length: 0\r\n"
    "Connection: close\r\n\r\n";
inline constexpr std::string_view tunnel_reply = "HTTP/1.1 200 Connection established\r\n\r\n";
// The message's first 200 characters are both the reason and the body.
std::string relay_error_reply(std::uint16_t status, std::string_view message);

}  // namespace harvel::tools::relay
