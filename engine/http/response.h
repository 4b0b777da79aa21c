#pragma once
// A response whose head has arrived and whose body is still to be read.

#include <chrono>
#include <optional>
#include <vector>

#include "engine/http/body.h"
#include "engine/http/response_head.h"
#include "engine/url.h"

namespace harvel::engine {

// How the answer's connection was reached, for the server record.
struct ConnectionFacts {
    bool proxied = false;  // the request went through a proxy
    bool reused = false;   // it ran on a pooled connection: no connect took place
    std::optional<std::chrono::microseconds> connect_time{};  // TCP, to the proxy when proxied
    std::optional<std::chrono::microseconds> secure_time{};   // up to the end of the TLS handshake
};

struct Response {
    ResponseHead head{};          // head.url is the final address
    std::vector<Url> visited{};   // every address requested, the first to the final one
    ConnectionFacts connection{};
    Body body{};
};

}  // namespace harvel::engine
