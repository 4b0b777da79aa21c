#pragma once
// The head of an HTTP/1.1 request as a client sent it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::testing {

struct Header {
    std::string name;  // as sent, case kept
    std::string value;

    bool operator==(const Header&) const = default;
};

struct RequestHead {
    std::string method;
    std::string target;   // request target as sent, query included
    std::string version;  // "HTTP/1.1"
    std::vector<Header> headers;

    // First header of that name, compared case-insensitively.
    std::optional<std::string_view> header(std::string_view name) const;
    std::string_view path() const;
    std::string_view query() const;  // after '?', empty when none
};

enum class HeadError : std::uint8_t { BadRequestLine, BadHeaderLine };

// Length of the head including its blank line, or 0 while it is incomplete.
std::size_t find_head_end(std::string_view received);

// `head` is the request line and header lines, CRLF-terminated.
std::expected<RequestHead, HeadError> parse_request_head(std::string_view head);

}  // namespace harvel::testing
