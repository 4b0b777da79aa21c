#pragma once
// The connections of one segmented transfer. The pool decides how many run
// and starts a fresh one when all stopped early; each connection's
// supervision loop asks the planner for work, runs the segment worker on it
// and decides after every job whether to go on, retry after a wait, stop
// quietly or fail.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>

#include "engine/error.h"
#include "engine/request/download_context.h"
#include "engine/request/response_body.h"
#include "engine/transfer/segment_planner.h"

namespace harvel::engine {

using PoolResult = std::expected<void, DownloadError>;

// Errors that end the whole transfer, not only one connection.
bool is_fatal(const DownloadError& error);

// How many connections the pool aims for: the options' count, a learned
// limit of the host below it, and one per 65536-byte piece of the file.
std::uint32_t connection_target(std::uint32_t cap, std::uint64_t planned_total);

// Runs the connections until the file is written (done), a fatal error, or
// no connection is left and the last recoverable error stands. Cancels the
// context's token when it ends, so every connection ends with it. The
// first connection's answer, when given, is read by worker 0 from byte 0.
asio::awaitable<PoolResult> run_workers(std::shared_ptr<DownloadContext> context,
                                        std::unique_ptr<ResponseBody> first_answer);

// One connection's loop; done when it stopped without an error.
asio::awaitable<PoolResult> supervise_worker(std::shared_ptr<DownloadContext> context,
                                             WorkerId worker,
                                             std::unique_ptr<ResponseBody> held_answer);

}  // namespace harvel::engine
