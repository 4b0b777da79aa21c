#pragma once
// A failed socket operation: the system's error code for its kind, an
// optional text of our own, and the adapter refusal when that was the cause.

#include <optional>
#include <string>
#include <system_error>

#include "engine/net/route_error.h"

namespace harvel::engine {

struct SocketError {
    std::error_code code{};
    std::string message{};  // empty: the code's own message is the text
    std::optional<AdapterError> adapter{};

    static SocketError from_errno(int error);
    // A refusal of the binding, of the kind "network unreachable".
    static SocketError refused(AdapterError reason);

    std::string text() const;
    bool operator==(const SocketError&) const = default;
};

}  // namespace harvel::engine
