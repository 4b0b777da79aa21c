#pragma once
// The request line of the channel: one compact JSON object holding the
// token beside the request's own members, and the hello a client may send
// first to have the listener prove it knows the token.

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "ipc/request.h"
#include "json/located_json.h"

namespace harvel::ipc {

struct Envelope {
    std::string token;
    IpcRequest request;

    bool operator==(const Envelope&) const = default;
};

// {"hello":"<nonce>"}: asks the listener for its proof before anything else.
struct Hello {
    std::string nonce;

    bool operator==(const Hello&) const = default;
};

using ClientLine = std::variant<Hello, Envelope>;

// Without the line feed. Fails only for text that is not UTF-8.
std::expected<std::string, std::string> write_envelope(const Envelope& envelope);
// A hello (holding nothing else) or an envelope, whose "token" is required
// exactly once, as a string, and may stand anywhere.
json::JsonRead<ClientLine> read_client_line(std::string_view line);

}  // namespace harvel::ipc
