#pragma once
// ipc.json: where the running program listens and the token a client must
// show. Written once per start as {"port":P,"token":"...","pid":N}, read
// with every member required once, in any order.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "json/located_json.h"

namespace harvel::ipc {

struct Endpoint {
    std::uint16_t port = 0;
    std::string token;
    std::uint32_t pid = 0;

    bool operator==(const Endpoint&) const = default;
};

// Fails only for a token that is not UTF-8.
std::expected<std::string, std::string> endpoint_json(const Endpoint& endpoint);
json::JsonRead<Endpoint> read_endpoint(std::string_view text);

}  // namespace harvel::ipc
