#pragma once
// A segmented transfer as both a fresh download and a resume run it: the
// workers fill the planner's rows while the sidecar is saved beside them.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/request/response_body.h"

namespace harvel::engine {

class DownloadShared;
struct DownloadContext;
struct ResumeState;

// The context's own token follows the download's `cancel` while the
// transfer runs (the pool also cancels it alone when it ends). `first`,
// when given, is the first connection's open answer, read from byte 0.
// NoRanges leaves no sidecar behind.
asio::awaitable<std::expected<void, DownloadError>> run_segmented_transfer(
    std::shared_ptr<DownloadContext> context, ResumeState& state,
    std::unique_ptr<ResponseBody> first, CancellationToken cancel);

// The server serves no ranges after all: the download goes on in one
// stream, without a segment table, and can no longer be resumed.
void give_up_segments(DownloadShared& shared);

}  // namespace harvel::engine
