#pragma once
// One connection of a pieces download: it takes pieces until none is left
// and decides after each failed attempt whether to retry after a pause,
// close for a busy server, ask for fresh addresses, leave a gallery file to
// gallery-dl, or end the download. Every decision is a log line.

#include <chrono>
#include <cstdint>
#include <expected>

#include <asio/awaitable.hpp>

#include "tools/pieces/piece_error.h"

namespace harvel::tools::pieces {

struct PiecesShared;

asio::awaitable<std::expected<void, PieceError>> run_connection(PiecesShared& shared, std::uint32_t number);

// The pause before attempt k + 1 (k from 1): the base doubled k - 1 times,
// counted in 64 bits with saturation, at most `cap`.
std::chrono::milliseconds backoff_delay(std::chrono::milliseconds base, std::uint32_t k, std::chrono::milliseconds cap);

}  // namespace harvel::tools::pieces
