// Each chunk throttled, then written at its offset on the blocking pool and
// its block given back for the transfer to fill again; an
// announced length not reached ends the download as a short segment.

#include "engine/transfer/stream_writer.h"

#include <mutex>

#include "engine/async/blocking_pool.h"
#include "engine/async/cancellable_waits.h"
#include "engine/download.h"
#include "engine/http/block_pool.h"
#include "engine/request/response_body.h"
#include "engine/transfer/part_file.h"

namespace harvel::engine {

namespace {

// Passes a body through one loop: read a chunk, wait for the speed limits, write it on the
// blocking pool, publish the new total. `written` is both the next file offset and the reported
// progress, so it grows only after a write has succeeded. An error leaves the loop without
// finish_connection; the row is closed only when the body ended as announced.
constexpr std::uint32_t only_connection = 0;

// Stores the absolute total, not an increment, so the download's figure and the connection's row
// change together under one lock.
void publish_written(DownloadShared& shared, std::uint64_t written) {
    std::lock_guard lock(shared.progress_mutex);
    shared.progress.downloaded = written;
    for (ConnectionInfo& row : shared.progress.connections) {
        if (row.id == only_connection) {
            row.bytes = written;
            break;
        }
    }
}

}  // namespace

asio::awaitable<std::expected<std::uint64_t, DownloadError>> write_stream(
    ResponseBody& body, std::shared_ptr<PartFile> file, std::shared_ptr<DownloadShared> shared,
    std::shared_ptr<Limiter> global_limiter, CancellationToken cancel) {
    shared->set_receiving(only_connection);
    const std::optional<std::uint64_t> announced = body.exact_length();
    std::uint64_t written = 0;
    for (;;) {
        BodyRead read = co_await next_chunk_or_cancel(body, cancel);
        if (!read) co_return std::unexpected(std::move(read.error()));
        if (!*read) break;
        Chunk chunk = std::move(**read);
        // An empty chunk is not the end of the body; the end is the read without a chunk above.
        if (chunk.empty()) continue;

        const bool allowed = co_await throttle_or_cancel(
            LimiterChain{&shared->limiter, global_limiter.get()}, chunk.size(), cancel);
        if (!allowed) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));

        // Offset and length are taken before the lambda moves the chunk away. Chunks of 100 and 50
        // bytes go to offsets 0 and 100.
        const std::uint64_t offset = written;
        const std::uint64_t length = chunk.size();
        // The job owns the chunk and a reference to the file, so both last until the write is
        // over. The block goes back to the pool after a failed write too.
        auto job = [file, offset, chunk = std::move(chunk)]() mutable {
            IoResult written = file->write_all_at(offset, chunk);
            BlockPool::shared().give(std::move(chunk));
            return written;
        };
        IoResult result = co_await run_blocking(std::move(job));
        if (!result)
            co_return std::unexpected(DownloadError::from_io(result.error(), file->path()));

        written += length;
        publish_written(*shared, written);
    }
    // Without an announced length, the end of the body is accepted at whatever count was reached.
    if (announced && *announced != written)
        co_return std::unexpected(DownloadError(DownloadError::ShortSegment{}));
    shared->finish_connection(only_connection);
    co_return written;
}

}  // namespace harvel::engine
