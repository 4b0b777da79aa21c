#pragma once
// What an attempt at a piece (or a gallery file, or a key) came to when it
// failed, by what the connection loop does next: ask for new addresses or
// leave the file (Unusable), retry after a pause (Failed), give the server
// fewer connections (Busy), or stop (Cancelled).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/http/headers.h"

namespace harvel::tools::pieces {

struct PieceError {
    struct Unusable {
        std::string message;
    };
    struct Failed {
        std::string message;
    };
    struct Busy {
        std::string message;
        std::optional<std::uint64_t> retry_after;  // whole seconds
    };
    struct Cancelled {};
    std::variant<Unusable, Failed, Busy, Cancelled> kind;

    // The message; empty for Cancelled.
    std::string_view message() const;
};

// A status outside 200-299, "{what}: the server answered {status}": 401,
// 403, 404 and 410 are Unusable, 429 and 503 Busy, the rest Failed.
PieceError status_error(std::uint16_t status, std::string_view what, std::optional<std::uint64_t> retry_after);

// Retry-After as a whole number of seconds ("+" allowed, spaces around it
// trimmed); none for a date or any other text.
std::optional<std::uint64_t> piece_retry_after(const engine::HeaderList& headers);

}  // namespace harvel::tools::pieces
