#pragma once
// A client that speaks plain HTTP on the remote's port: its head is read
// within a time limit and answered with a redirect to the HTTPS address,
// when it names a host the remote answers to, or with a refusal.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "remote/tls/connection_limits.h"

namespace harvel::remote::tls {

// Whether a plain-HTTP client naming this host is redirected.
using HostTest = std::function<bool(std::string_view host)>;

inline constexpr std::string_view refusal =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Reads `head_read` bytes at a time from the non-blocking socket until the
// blank line, `head_stop` bytes or more, the end of the stream or a read
// error, and gives what was read; none when the deadline passes first.
std::optional<std::string> read_head(int socket, std::chrono::steady_clock::time_point deadline,
                                     const ConnectionLimits& limits);

// The value of the first line whose name before the first colon, trimmed,
// is "host" in any case; the value trimmed.
std::optional<std::string> host_value(std::string_view head);

// The redirect to https://host:port/ or the refusal.
std::string plain_answer(std::string_view head, const HostTest& answered, std::uint16_t port);

}  // namespace harvel::remote::tls
