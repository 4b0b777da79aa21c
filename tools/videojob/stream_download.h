#pragma once
// A video's streams fetched by the program itself, one after the other,
// each into the part file yt-dlp would have written: a plain file through
// the engine, an HLS or DASH stream through the pieces downloader. The job's
// thread blocks here; the transfers run on the job's runtime, and the job's
// controls reach them through its StreamControl. One progress figure spans
// all streams laid end to end.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/async/runtime.h"
#include "engine/download.h"
#include "engine/url.h"
#include "tools/pieces/pieces_download.h"
#include "tools/pieces/playlist_pieces.h"
#include "tools/streams/stream.h"
#include "tools/streams/stream_control.h"
#include "tools/videojob/stream_link.h"

namespace harvel::tools {

struct StreamSpan {
    std::uint64_t start = 0;
    std::uint64_t reached = 0;
    std::uint64_t end = 0;
    bool operator==(const StreamSpan&) const = default;
};

struct StreamsProgress {
    std::vector<StreamSpan> spans;
    std::vector<engine::ConnectionInfo> connections;
    std::optional<engine::ServerSnapshot> server;  // engine transfers only
    std::string address;                           // the current stream's
    bool total_estimated = false;                  // some stream's size is a guess
};

struct StreamReporter {
    std::function<void(std::uint64_t downloaded, bool total_known, std::uint64_t total, double speed,
                       StreamsProgress progress)>
        progress;
    std::function<void(std::string line)> say;
    std::function<bool()> cancelled;
};

struct StreamsOutcome {
    struct LeftToTool {
        ToolDownloadReason reason;
    };
    struct Finished {};
    struct Cancelled {};
    struct Failed {
        std::string text;
    };
    std::variant<LeftToTool, Finished, Cancelled, Failed> kind;
};

// A stream's pieces (with whether their fetches are held to the rule for
// addresses named elsewhere), the reason yt-dlp must fetch it instead, or a
// failure text.
using PreparedPieces = std::expected<pieces::ListedPieces, std::variant<ToolDownloadReason, std::string>>;
// Blocks the calling thread (never one of the runtime's) while an HLS
// stream's playlist is fetched on `runtime`.
PreparedPieces prepare_stream_pieces(const Stream& stream, const engine::DownloadOptions& options,
                                     engine::Runtime& runtime);

// Fresh pieces for one stream, from yt-dlp's fresh object for its format.
class PiecesRefetch : public pieces::AddressRefresher {
  public:
    PiecesRefetch(engine::Runtime& runtime, engine::DownloadOptions options, std::string format_id,
                  std::shared_ptr<const FormatRefetch> refetch)
        : runtime_(runtime),
          options_(std::move(options)),
          format_id_(std::move(format_id)),
          refetch_(std::move(refetch)) {}
    std::expected<std::vector<pieces::Piece>, std::string> refresh() override;

  private:
    engine::Runtime& runtime_;
    engine::DownloadOptions options_;
    std::string format_id_;
    std::shared_ptr<const FormatRefetch> refetch_;
};

// The size estimate of a pieces stream from its finished pieces.
std::optional<std::uint64_t> pieces_size_estimate(std::uint64_t finished, std::uint64_t finished_bytes,
                                                  std::uint64_t count, std::uint64_t received,
                                                  std::optional<std::uint64_t> own_size);

// The engine options of one stream: the control's limit, the stream's chunk
// size and link, its first user-agent header, and no page extras.
engine::DownloadOptions stream_engine_options(const engine::DownloadOptions& job_options, const Stream& stream,
                                              std::optional<std::uint64_t> limit,
                                              std::shared_ptr<const FormatRefetch> refetch);

// A stream in pieces that a reader takes in order as its pieces are saved
// (the mux reads it from a pipe) instead of its join into the stream's
// file: `start` is called on the job's thread once the pieces are listed
// and before any is fetched, with their progress, their folder and their
// count. The pieces stay in their folder; the reader removes it.
struct PiecesReader {
    std::size_t stream = 0;  // its index in the streams
    std::function<void(std::shared_ptr<pieces::PiecesProgress> progress, std::filesystem::path folder,
                       std::uint64_t count)>
        start;
};

StreamsOutcome download_streams(const std::vector<Stream>& streams, engine::Runtime& runtime,
                                const engine::DownloadOptions& options, const engine::Url& page,
                                std::shared_ptr<const FormatRefetch> refetch, StreamControl& control,
                                const StreamReporter& reporter, const PiecesReader* reader = nullptr);

}  // namespace harvel::tools
