#pragma once
// What an attempt at a piece (or a gallery file, or a key) came to when it
// failed, by what the connection loop does next: ask for new addresses or
// leave the file (Unusable), retry after a pause (Failed), give the server
// fewer connections (Busy), or stop (Cancelled).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <concepts>

#include "engine/http/headers.h"

namespace harvel::tools::pieces {

// Why the attempt failed, with its fields; worded once by `PieceError::text`.
struct PieceFault {
    enum class Cause : std::uint8_t {
        status,          // the server answered `number`
        client,          // the connection failed: `detail`
        whole_file,      // the host `detail` sent the whole file, not the range asked for
        other_part,      // the host `detail` sent a part other than the range asked for
        cannot_save,     // the file could not be written
        came_short,      // the answer ended before its length
        came_long,       // the answer ran past its length
        cannot_decrypt,  // the piece did not decrypt with its key
        key_no_answer,   // the key: no answer within `number` seconds
        key_client,      // the key: the connection failed, `detail`
        key_status,      // the key: the server answered `number`
        key_length,      // the key has `number` bytes, not 16
    };
    Cause cause = Cause::client;
    std::uint64_t number = 0;
    std::string detail;
};

struct PieceError {
    struct Unusable {
        PieceFault fault;
    };
    struct Failed {
        PieceFault fault;
    };
    struct Busy {
        PieceFault fault;
        std::optional<std::uint64_t> retry_after;  // whole seconds
    };
    struct Cancelled {};
    using Kind = std::variant<Unusable, Failed, Busy, Cancelled>;

    PieceError(Kind what = Cancelled{}, std::optional<std::uint64_t> at = std::nullopt, bool of_file = false)
        : kind(std::move(what)), index(at), file(of_file) {}
    template <class One>
        requires std::constructible_from<Kind, One>
    PieceError(One what) : kind(std::move(what)) {}

    Kind kind;
    // The piece's (or the gallery file's) place in the list, from 0, once the
    // connection loop knows it; `file` when it is a gallery's file.
    std::optional<std::uint64_t> index;
    bool file = false;

    // None for Cancelled.
    const PieceFault* fault() const;
    // The clause in the interface's language, "piece 3: the server answered
    // 404"; empty for Cancelled.
    std::string text() const;
};

// A status outside 200-299 as `cause` (status or key_status): 401, 403, 404
// and 410 are Unusable, 429 and 503 Busy, the rest Failed.
PieceError status_error(std::uint16_t status, PieceFault::Cause cause,
                        std::optional<std::uint64_t> retry_after);

// Retry-After as a whole number of seconds ("+" allowed, spaces around it
// trimmed); none for a date or any other text.
std::optional<std::uint64_t> piece_retry_after(const engine::HeaderList& headers);

}  // namespace harvel::tools::pieces
