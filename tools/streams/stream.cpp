/*
 * Words the reason for leaving a video to yt-dlp and adds up its streams' sizes, stopping at the
 * first stream without one.
 */
#include "tools/streams/stream.h"

#include <limits>

namespace harvel::tools {

std::string ToolDownloadReason::text() const {
    switch (kind) {
        case Kind::Live: return "a live stream still being recorded";
        case Kind::InPieces: return "a stream in pieces (" + detail + ")";
        case Kind::Protocol: return "its protocol (" + detail + ")";
        case Kind::Protected: return "a protected stream";
        case Kind::NoAddress: break;
    }
    return "yt-dlp gave no address for it";
}

TotalSize streams_total_size(const std::vector<Stream>& streams) {
    TotalSize total;
    for (const Stream& stream : streams) {
        if (!stream.size) {
            total.complete = false;
            break;
        }
        // Adding no more than the room left holds the sum at the largest count instead of letting
        // it wrap round to a small one.
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - total.bytes;
        total.bytes += std::min(room, *stream.size);
    }
    return total;
}

}  // namespace harvel::tools
