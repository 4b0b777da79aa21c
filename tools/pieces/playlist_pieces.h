#pragma once
// The pieces of a stream that comes as an HLS media playlist, fetched
// through the engine: one GET with the stream's headers, the body read
// whole (up to a cap) as UTF-8 with replacement, and the playlist read
// against the address it finally came from. Its pieces and keys are held
// to the rule for addresses named elsewhere (engine/net/outside_links.h)
// unless the list itself came from this computer or its network.
#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/url.h"
#include "tools/pieces/piece.h"

namespace harvel::tools::pieces {

// Far more than a ten-hour list of two-second segments needs.
inline constexpr std::size_t max_piece_list_bytes = 32u << 20;

struct PieceListError {
    struct Live {};
    struct Protected {};
    struct Message {
        std::string text;
    };
    std::variant<Live, Protected, Message> kind;
};

struct ListedPieces {
    std::vector<Piece> pieces;
    // Their fetches may reach nothing the rule refuses
    // (DownloadOptions::public_peers_only).
    bool names_held = true;
};

asio::awaitable<std::expected<ListedPieces, PieceListError>> list_playlist_pieces(
    engine::Url address, engine::HeaderMap headers, std::optional<std::string> segment_query,
    std::optional<std::string> key_query, engine::DownloadOptions options);

}  // namespace harvel::tools::pieces
