#pragma once
// One attempt at one piece: the request (a byte range when the piece names
// one), its key before its body, the body decrypted and written chunk by
// chunk to the piece's part file through the speed limits, the length
// check, and the rename onto the piece's path once the part file is on
// disk. A failed attempt takes its bytes back from the progress.

#include <cstdint>
#include <expected>

#include <asio/awaitable.hpp>

#include "engine/url.h"
#include "tools/pieces/piece.h"
#include "tools/pieces/piece_error.h"

namespace harvel::tools::pieces {

struct PiecesShared;

asio::awaitable<std::expected<void, PieceError>> download_piece(PiecesShared& shared, std::uint32_t connection,
                                                                std::uint64_t index, Piece piece);

// The Range value of a piece's range: one byte for a length of 0.
std::string range_header(const ByteRange& range);

// The shared headers for a request to `url`: Cookie only when its host is
// the cookie host or one of its subdomains.
engine::HeaderMap headers_for(const PiecesShared& shared, const engine::Url& url);

}  // namespace harvel::tools::pieces
