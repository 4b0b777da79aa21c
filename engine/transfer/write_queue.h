#pragma once
// Between a segment worker and the part file: the blocks a worker accepted
// (filled by the transfer thread, taken whole) are written in batches on the
// blocking pool while the worker goes on reading, and go back to the block
// pool once written. Each written position is
// reported to the planner, and the worker waits only when too much of the
// download is held in memory. Waits for the disk are measured so that they
// never count as slow networking.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <list>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/async/blocking_pool.h"
#include "engine/error.h"
#include "engine/http/block_pool.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/segment_planner.h"
#include "engine/transfer/write_line.h"
#include "engine/transfer/write_speed.h"

namespace harvel::engine {

class DirectWriter;
class DownloadShared;

// What a worker keeps about its connection for one job.
struct ConnectionStats {
    std::uint64_t bytes = 0;  // accepted since the job started
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::duration excluded{};  // spent waiting for the disk
    // Set while the worker waits for the disk now: the speed check leaves
    // such a moment alone, as the wait counts only once it is over.
    std::optional<std::chrono::steady_clock::time_point> disk_wait_since{};
    // The transfer thread's writes, when it writes the bytes itself: the
    // time they took is the disk's too, settled or not.
    const DirectWriter* direct = nullptr;

    // Time since the start less the disk waits (the transfer thread's
    // unsettled ones too), never negative.
    std::chrono::steady_clock::duration active(std::chrono::steady_clock::time_point now) const;
};

inline constexpr std::size_t write_block_size = BlockPool::block_bytes;
inline constexpr std::uint64_t write_batch_limit = 4'194'304;        // 4 MiB
// The most a download holds for the disk; the write line's speed sets what
// it holds below that (write_speed.h).
inline constexpr std::uint64_t download_memory_bound = WriteSpeed::ceiling;
// A disk wait this long marks the disk as slow for the speed rules.
inline constexpr std::chrono::milliseconds slow_disk_wait{50};

// True when a worker holding `blocks_held` sealed or in-flight blocks plus a
// block being filled of `filling_capacity` bytes has reached its share of
// the download's memory bound `bound`. The count is clamped to 1..128.
bool over_write_budget(std::size_t blocks_held, std::size_t filling_capacity,
                       std::uint32_t connection_count,
                       std::uint64_t bound = download_memory_bound);

class WriteQueue {
public:
    using Block = WriteLine::Block;
    using ClockNow = std::function<std::chrono::steady_clock::time_point()>;
    // Whether a completed write finished the worker's row, or why writing failed.
    using Completion = std::expected<bool, DownloadError>;

    // `connection_count`: the download's connections (clamped to 1..128).
    // Blocks come from and go back to `pool`.
    WriteQueue(std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
               WorkerId worker, std::uint64_t from, std::uint32_t connection_count,
               ClockNow now = &std::chrono::steady_clock::now,
               BlockPool& pool = BlockPool::shared());
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;
    // A batch still in flight runs to its end on its own; what the queue
    // held no longer counts as waiting for the disk.
    ~WriteQueue();

    // The bytes are copied into the queue's own blocks.
    void push(std::span<const std::uint8_t> bytes);
    // The block joins the queue as it is, after what was pushed before: a
    // block the transfer thread filled is written without another copy.
    void push_block(Block block);
    // `count` bytes the transfer thread already wrote (direct_writer.h),
    // after what was pushed before: they count as written once everything
    // before them is.
    void push_written(std::uint64_t count);
    // Run after every push: takes in a finished batch, seals a block that
    // waited a second, waits for the disk when over budget, starts the next
    // batch.
    asio::awaitable<Completion> after_push(ConnectionStats& stats);
    // Writes everything held and waits for it.
    asio::awaitable<Completion> flush(ConnectionStats& stats);

    // The part-file offset of the next byte to write.
    std::uint64_t position() const { return position_; }
    // Counts a wait for the disk out of the connection's speed (and marks
    // the disk slow when it was long).
    void note_disk_wait(ConnectionStats& stats, std::chrono::steady_clock::duration waited);
private:
    // A block to write, or bytes already written (`written`).
    struct Queued {
        Block block;
        std::uint64_t written = 0;
    };
    struct InFlight {
        std::uint64_t count = 0;
        std::size_t blocks = 0;
        BlockingTask<IoResult> task;
    };

    void hold(std::uint64_t bytes);
    void seal();
    void start_batch();
    // Waits for the batch in flight and handles its end.
    asio::awaitable<Completion> complete_batch();
    Completion take_in(const IoResult& written, std::uint64_t count);
    // Takes in the written bytes at the front while no batch is in flight.
    Completion take_in_written();
    // What the download may hold for the disk now (over_write_budget's bound).
    std::uint64_t held_bound() const;
    void log_pause(std::size_t blocks_held, std::size_t filling) const;
    void log_resume(std::chrono::steady_clock::duration waited) const;

    std::shared_ptr<DownloadShared> shared_;
    std::shared_ptr<PartFile> file_;
    WorkerId worker_;
    std::uint32_t connection_count_;
    ClockNow now_;
    BlockPool& pool_;

    std::optional<Block> block_;
    // A list: it takes no memory while empty, where a deque holds a node
    // of its own from the start (every connection has a queue; a few
    // entries wait at most).
    std::list<Queued> full_;
    std::size_t full_blocks_ = 0;  // entries of full_ that are blocks
    std::optional<InFlight> in_flight_;
    std::uint64_t position_;
    std::uint64_t held_ = 0;  // pushed and not yet taken in as written
    std::chrono::steady_clock::time_point sealed_at_;
};

}  // namespace harvel::engine
