#pragma once
// The pieces downloader: a stream's pieces (HLS segments with their keys,
// yt-dlp's fragments) or a gallery's files, fetched over several
// connections with retries, back-off for a busy server, fresh addresses
// when they expire, and resume from the pieces already on disk. A stream is
// joined into its destination at the end; a gallery file that fails is
// left for gallery-dl.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/transfer/limiter.h"
#include "tools/pieces/piece.h"
#include "tools/pieces/pieces_progress.h"

namespace harvel::tools::pieces {

struct PiecesTarget {
    struct Stream {
        std::filesystem::path destination;
        // False: the pieces stay in their folder for a reader that took
        // them in order as they were saved (PiecesProgress::wait_saved),
        // and nothing is written at the destination.
        bool join = true;
    };
    struct Files {
        std::vector<std::filesystem::path> paths;  // one per piece, inside one gallery folder
    };
    std::variant<Stream, Files> where;
};

struct PiecesOutcome {
    struct Done {
        std::uint64_t bytes = 0;
    };
    struct Cancelled {};
    struct Failed {
        std::string message;
    };
    std::variant<Cancelled, Done, Failed> kind;
};

// Fresh addresses for a stream's pieces once the old ones stop working
// (the video job asks yt-dlp again). Called on a blocking thread.
class AddressRefresher {
public:
    virtual ~AddressRefresher() = default;
    virtual std::expected<std::vector<Piece>, std::string> refresh() = 0;
};

struct PiecesRequest {
    engine::DownloadOptions options;
    // Sent with every piece and key request; Cookie only to `cookie_host`
    // and its subdomains (the playlist's or the page's host).
    engine::HeaderMap headers;
    std::string cookie_host;
    std::vector<Piece> pieces;
    PiecesTarget target;
    // The stream's own address (its playlist), which the pieces folder
    // records so that a resume never mixes two streams' pieces; the first
    // piece's address when empty.
    std::string stream_address{};
    // How long one key request may take before the piece fails.
    std::chrono::milliseconds key_time_limit{30'000};
};

// Returns once every connection has ended. `cancel` is the download's own
// token (a child of the job's); `limiter` is the job's shared speed limit.
asio::awaitable<PiecesOutcome> download_pieces(PiecesRequest request, std::shared_ptr<engine::Limiter> limiter,
                                               engine::CancellationToken cancel,
                                               std::shared_ptr<PiecesProgress> progress,
                                               std::shared_ptr<AddressRefresher> refresher);

// How many connections a download opens: the options' count (1 to 128),
// at most 4 for files, at most one per piece, at least one.
std::uint32_t pieces_connection_count(const engine::DownloadOptions& options, bool files, std::size_t pieces);

}  // namespace harvel::tools::pieces
