#pragma once
// The writer of a download that runs on one connection without segments
// (no size known, or the server refused ranges): the body goes into the part
// file chunk by chunk at a running offset, under the speed limits.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/error.h"

namespace harvel::engine {

class DownloadShared;
class Limiter;
class PartFile;
class ResponseBody;

// Writes `body` into `file` from byte 0 and answers the number of bytes
// written. One write is in flight at a time and the next chunk is read only
// after it; nothing is flushed. A body that announced its length and ended
// short is ShortSegment, with what arrived left in the file.
asio::awaitable<std::expected<std::uint64_t, DownloadError>> write_stream(
    ResponseBody& body, std::shared_ptr<PartFile> file, std::shared_ptr<DownloadShared> shared,
    std::shared_ptr<Limiter> global_limiter, CancellationToken cancel);

}  // namespace harvel::engine
