// The worker's read loop: re-sent bytes checked against the file, each chunk
// throttled, offered to the planner and handed to the write queue whole, a
// capped row asked in steps, and the speed watch's verdict taken in. Once
// the re-sent bytes are checked, the body's later bytes are written by the
// transfer thread itself while the disk keeps up (direct_writer.h): their
// empty chunks count as written, and the sink says what it accepted.

#include "engine/transfer/segment_worker.h"

#include <asio/this_coro.hpp>
#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <utility>

#include "engine/async/cancellable_waits.h"
#include "engine/transfer/direct_writer.h"
#include "engine/transfer/limiter.h"
#include "engine/transfer/segment_request.h"
#include "engine/transfer/speed_checks.h"
#include "engine/transfer/speed_watch.h"
#include "engine/transfer/validator_checks.h"
#include "engine/transfer/write_queue.h"
#include "engine/web/host_table.h"

namespace harvel::engine {

namespace {

bool first_bytes_in_force(const DownloadContext& context, const CurrentRequest& request) {
    const auto& cap = context.options.first_bytes;
    // An FTP retrieval runs to the end of the file whatever is asked.
    return cap && *cap > 0 && !request.body && !context.ftp_target;
}

void give_back(DownloadContext& context, std::uint64_t bytes) {
    if (bytes == 0) return;
    LimiterChain{&context.shared->limiter, context.options.global_limiter.get()}.give_back(bytes);
}

WriteQueue::ClockNow reading(std::shared_ptr<JobClock> clock) {
    return [clock = std::move(clock)] { return clock->now(); };
}

WorkerOutcome done_at(std::optional<std::uint64_t> position) { return WorkerDone{position}; }

// Why the reads stopped: a fault (or the speed watch), a failed read, the
// body's end, the row lost to another connection, the planner's last
// bytes taken, or the row written to its end.
enum class Stop : std::uint8_t { Fault, ReadFailed, Ended, Lost, Finished, RowWritten };

WorkerOutcome failed(DownloadError error) { return std::unexpected(std::move(error)); }

// The error after the writes in hand were flushed: the flush's own first.
WorkerOutcome after_flush(const WriteQueue::Completion& flushed, DownloadError error) {
    if (!flushed) return failed(flushed.error());
    return failed(std::move(error));
}

// A job that received its row to the end: done at the row's end. The body
// keeps its connection only when it was read up to what was asked.
asio::awaitable<WorkerOutcome> row_complete(ResponseBody& body, const WriteQueue& queue,
                                            bool read_to_end, bool ended,
                                            const CancellationToken& cancel) {
    if (read_to_end) {
        auto releasing = body.release(ended, cancel);
        co_await std::move(releasing);
    }
    co_return done_at(queue.position());
}

}  // namespace

asio::awaitable<WorkerOutcome> segment_worker(WorkerJob job) {
    DownloadContext& context = *job.context;
    DownloadShared& shared = *context.shared;
    const CancellationToken cancel = context.cancel;
    const bool capped = first_bytes_in_force(context, *job.request);

    std::uint64_t first = job.from - job.overlap;
    std::uint64_t requested_end = job.end;
    std::unique_ptr<ResponseBody> body = std::move(job.answer);
    if (!body) {
        if (capped && *context.options.first_bytes > job.overlap)
            requested_end = std::min(requested_end, first + *context.options.first_bytes);
        auto opening = open_segment(context, *job.request, first, requested_end);
        auto opened = co_await std::move(opening);
        if (!opened) co_return failed(std::move(opened.error()));
        body = std::move(*opened);
    }

    shared.set_receiving(job.worker);
    ConnectionStats stats;
    stats.started = context.clock->now();
    WriteQueue queue(context.shared, context.part_file, job.worker, job.from,
                     context.options.connection_count(), reading(context.clock));
    OverlapCheck overlap(context.part_file, first, job.overlap);
    std::uint64_t position = first;  // the file offset of the next byte the body brings
    bool noted_size = false;
    const bool may_extend_job = job.may_extend;
    std::shared_ptr<DirectWriter> direct;
    // Declared after the queue and before the watch: the sink stops before
    // the queue goes, and outlives the watch that reads it.
    DirectStop stop_direct;
    const auto executor = co_await asio::this_coro::executor;
    const SpeedWatch watch(executor, context, job.worker, stats, position);
    // A row asked in capped steps opens a new body for each step.
    const bool direct_allowed = !capped;
    // Every way out of the reads flushes the writes in hand at one place:
    // one wait and its result in the frame instead of one for each.
    std::optional<DownloadError> failing;  // a fault met, or the read's failure

    for (;;) {
        Stop stop = Stop::Fault;
        for (;;) {
            if (!direct && direct_allowed && overlap.done() && body->can_write_directly()) {
                auto writer = std::make_shared<DirectWriter>(context.shared, context.part_file,
                                                             job.worker, position, may_extend_job,
                                                             context.range_support,
                                                             reading(context.clock));
                if (body->write_directly(writer, position)) {
                    direct = std::move(writer);
                    stop_direct.hold(direct);
                    stats.direct = direct.get();
                }
            }
            if (watch.dropped()) {
                failing = DownloadError::TooSlow{};
                break;
            }
            auto reading = next_chunk_or_cancel(*body, watch.reads());
            BodyRead read = co_await std::move(reading);
            if (!read) {
                failing = std::move(read.error());
                stop = Stop::ReadFailed;
                break;
            }
            if (!*read) {
                stop = Stop::Ended;
                break;
            }

            Chunk chunk = std::move(**read);
            // Only an armed body answers an empty chunk: bytes the sink wrote.
            const bool written = direct && chunk.empty();
            if (written && body->direct_bytes() == 0) continue;
            if (!overlap.done()) {
                auto checking = overlap.check(std::span<const std::uint8_t>(chunk));
                auto repeated = co_await std::move(checking);
                if (!repeated) {
                    failing = std::move(repeated.error());
                    break;
                }
                chunk.erase(chunk.begin(), chunk.begin() + static_cast<long>(*repeated));
                position += *repeated;
                if (chunk.empty()) continue;
            }

            const std::uint64_t n = written ? body->direct_bytes() : chunk.size();
            auto throttling = throttle_or_cancel(shared, context.options, n, cancel);
            const bool passed = co_await std::move(throttling);
            if (!passed) {
                failing = DownloadError::Cancelled{};
                break;
            }

            ReceiveResult taken;
            if (direct) {
                DirectSettled settled = direct->settle(position, n);
                queue.note_disk_wait(stats, settled.disk_wait);
                if (settled.error) {
                    failing = DownloadError::from_io(*settled.error, context.part_file->path());
                    break;
                }
                taken = settled.received;
            } else {
                const bool may_extend =
                    job.may_extend && context.range_support.load() != RangeSupport::Confirmed;
                taken = shared.planner.accept_received(job.worker, position, n, may_extend);
            }
            give_back(context, n - taken.accepted);
            if (taken.accepted > 0) {
                if (!noted_size && context.options.host_table) {
                    context.options.host_table->note_size(job.request->final_url.host(),
                                                          context.size);
                    noted_size = true;
                }
                if (written) {
                    queue.push_written(taken.accepted);
                } else {
                    // The block goes to the disk as the transfer thread filled it.
                    chunk.resize(taken.accepted);
                    queue.push_block(std::move(chunk));
                }
                stats.bytes += taken.accepted;
                // The connection's row counts these once they are written.
                shared.received.fetch_add(taken.accepted, std::memory_order_relaxed);
            }
            if (taken.outcome == ReceiveOutcome::Lost) {
                stop = Stop::Lost;
                break;
            }
            position += n;
            if (taken.outcome == ReceiveOutcome::Finished) {
                stop = Stop::Finished;
                break;
            }

            auto pushing = queue.after_push(stats);
            WriteQueue::Completion pushed = co_await std::move(pushing);
            if (!pushed) co_return failed(pushed.error());
            if (*pushed) {
                stop = Stop::RowWritten;
                break;
            }
        }

        auto flushing = queue.flush(stats);
        WriteQueue::Completion flushed = co_await std::move(flushing);
        if (stop == Stop::Fault) co_return after_flush(flushed, std::move(*failing));
        if (stop == Stop::ReadFailed) {
            if (watch.dropped() && !cancel.is_cancelled())
                co_return after_flush(flushed, DownloadError::TooSlow{});
            if (failing->is<DownloadError::Cancelled>())
                co_return after_flush(flushed, std::move(*failing));
            if (flushed && *flushed) co_return done_at(queue.position());
            co_return after_flush(flushed, std::move(*failing));
        }
        if (!flushed) co_return failed(flushed.error());
        if (stop == Stop::Lost) co_return done_at(std::nullopt);
        if (stop == Stop::Finished && !*flushed) co_return done_at(std::nullopt);
        const bool read_to_end = position >= requested_end;
        if (stop == Stop::Ended && !*flushed) {
            if (!(capped && read_to_end)) co_return failed(DownloadError::ShortSegment{});
            // The next piece of the same row, within the cap again.
            const auto next_end = request_end(context, job.worker, position);
            if (!next_end || *next_end <= position) co_return done_at(std::nullopt);
            body.reset();
            requested_end = *next_end;
            auto opening = open_segment(context, *job.request, position, requested_end);
            auto opened = co_await std::move(opening);
            if (!opened) co_return failed(std::move(opened.error()));
            body = std::move(*opened);
            continue;
        }
        // The row is received: the body's end was read, or the planner
        // took the last bytes it wanted.
        auto completing = row_complete(*body, queue, read_to_end, stop == Stop::Ended, cancel);
        co_return co_await std::move(completing);
    }
}

}  // namespace harvel::engine
