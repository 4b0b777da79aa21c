#pragma once
// One request as the caller hands it to the HTTP client.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::engine {

enum class HttpVersion : std::uint8_t {
    Http2OverTls,  // HTTP/2 when TLS offers it (ALPN), HTTP/1.1 otherwise
    Http1_1,
};

struct Request {
    std::string method = "GET";
    Url url{};
    HeaderMap headers{};
    std::optional<std::vector<std::uint8_t>> body{};
    // Each replaces the client's own setting for this request alone.
    std::optional<std::chrono::milliseconds> read_timeout{};
    std::optional<bool> decode_content{};
    std::optional<HttpVersion> http_version{};
};

}  // namespace harvel::engine
