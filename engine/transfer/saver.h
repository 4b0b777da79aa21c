#pragma once
// Runs a segmented transfer side by side with the periodic saves of its
// resume sidecar, and makes the first and the last save. From before the
// first byte until the finishing step removes it, the sidecar exists and
// holds the progress of the last save, so a stopped or failed download can
// resume.

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/error.h"
#include "engine/state/resume_state.h"

namespace harvel::engine {

struct DownloadContext;
struct SavePacing;

// The transfer of the download's workers (the worker pool, or a test's
// stand-in): it ends when every worker has stopped. It must end promptly
// once the context's cancellation token fires. Not `Transfer`: that is the
// transport's record of one curl transfer.
using TransferTask = asio::awaitable<std::expected<void, DownloadError>>;

// First save, then the transfer beside the periodic saves, then the last
// save. A failed first save prevents the transfer; a failed save during it
// stops the transfer and is the result. A transfer that ends with NoRanges
// leaves no sidecar behind, so the caller can fall back to one stream.
asio::awaitable<std::expected<void, DownloadError>> run_with_saver(
    TransferTask transfer, std::shared_ptr<DownloadContext> context, ResumeState& state);

// Saves every `save_every` (counted from the end of one save to the start
// of the next) until `stop` fires; answers the error of a failed save, or
// none when stopped.
asio::awaitable<std::optional<DownloadError>> saver_loop(
    std::chrono::nanoseconds save_every, CancellationToken stop, DownloadContext& context,
    ResumeState& state, std::filesystem::path sidecar, SavePacing& pacing);

}  // namespace harvel::engine
