#pragma once
// A chosen format of yt-dlp's answer as the program fetches it itself: a
// plain file for the engine, an HLS media playlist, or a DASH piece list,
// each with its own file, headers and size. When the program cannot fetch
// a format, the answer is the reason yt-dlp must download the video.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/url.h"
#include "tools/pieces/piece.h"
#include "tools/streams/json_members.h"

namespace harvel::tools {

struct HttpTransport {
    // yt-dlp's advice: ask for the file in ranges of at most this many bytes.
    std::optional<std::uint64_t> chunk_size;
    bool operator==(const HttpTransport&) const = default;
};

struct HlsTransport {
    // Query texts added to every piece's address and to the key's address.
    std::optional<std::string> segment_query;
    std::optional<std::string> key_query;
    bool operator==(const HlsTransport&) const = default;
};

struct DashTransport {
    std::vector<pieces::Piece> pieces;  // never empty
    bool operator==(const DashTransport&) const = default;
};

using StreamTransport = std::variant<HttpTransport, HlsTransport, DashTransport>;

struct Stream {
    std::optional<std::uint64_t> size;
    bool size_exact = false;  // the size is the format's "filesize"
    std::string format_id;
    std::filesystem::path file;
    engine::Url address;  // http or https
    HeaderPairs headers;
    StreamTransport transport;
};

struct VideoStreams {
    std::filesystem::path file;  // the output file yt-dlp named
    std::vector<Stream> streams;
};

// Why yt-dlp must download the video; stored and compared by its order.
struct ToolDownloadReason {
    enum class Kind : std::uint8_t { Live = 0, InPieces = 1, Protocol = 2, Protected = 3, NoAddress = 4 };
    Kind kind = Kind::NoAddress;
    std::string detail{};  // InPieces and Protocol only

    // Shown after "yt-dlp downloads this video itself: ".
    std::string text() const;
    bool operator==(const ToolDownloadReason&) const = default;
};

struct TotalSize {
    std::uint64_t bytes = 0;
    bool complete = true;  // every stream has a size; else `bytes` covers those before the first without
};
TotalSize streams_total_size(const std::vector<Stream>& streams);

}  // namespace harvel::tools
