#pragma once
// Why one exchange with the running program failed: it could not be
// reached, or it was reached and the exchange went wrong.

#include <cstdint>
#include <string>

namespace harvel::ipc {

struct IpcSendError {
    enum class Kind : std::uint8_t {
        NotRunning,  // no data folder, no usable ipc.json, no connection, or not the real listener
        Refused,     // connected, but sending, the answer or its wait failed
    };

    Kind kind = Kind::NotRunning;
    std::string text;

    // "not running: ..." or "refused: ...".
    std::string user_text() const;

    bool operator==(const IpcSendError&) const = default;
};

}  // namespace harvel::ipc
