#pragma once
// Why one exchange with the running program failed: it could not be
// reached, or it was reached and the exchange went wrong.

#include <cstdint>
#include <string>

namespace harvel::ipc {

// What a client says when the running program had no room for it.
std::string busy_text();

struct IpcSendError {
    enum class Kind : std::uint8_t {
        NotRunning,  // no data folder, no usable ipc.json, no connection, or not the real listener
        Refused,     // connected, but sending, the answer or its wait failed
        Busy,        // the listener took the connection but had no room for it
    };

    Kind kind = Kind::NotRunning;
    std::string text;

    // "not running: ...", "refused: ..." or, for Busy, the busy text alone.
    std::string user_text() const;

    bool operator==(const IpcSendError&) const = default;
};

}  // namespace harvel::ipc
