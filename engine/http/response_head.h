#pragma once
// The head of one HTTP answer, as it arrives before its body.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::engine {

struct ResponseHead {
    std::uint16_t status = 0;
    HeaderList headers;
    Url url;                               // the address this answer came from
    std::optional<std::string> remote_ip;  // the server's address, no port
    int http_version = 11;                 // 10, 11, 20
};

}  // namespace harvel::engine
