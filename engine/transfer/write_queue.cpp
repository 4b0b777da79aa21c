// Whole blocks queued as they come, copied bytes filled into blocks of their
// own and sealed at least once a second, one batch in flight at a time,
// written blocks back to the pool by the write line, and disk waits timed.

#include "engine/transfer/write_queue.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/download.h"
#include "engine/http/receive_budget.h"
#include "engine/transfer/direct_writer.h"
#include "engine/transfer/engine_log.h"

namespace harvel::engine {
namespace {

// Marks the connection as waiting for the disk for as long as it lives.
class DiskWait {
public:
    DiskWait(ConnectionStats& stats, std::chrono::steady_clock::time_point since) : stats_(stats) {
        stats_.disk_wait_since = since;
    }
    DiskWait(const DiskWait&) = delete;
    DiskWait& operator=(const DiskWait&) = delete;
    ~DiskWait() { stats_.disk_wait_since.reset(); }

private:
    ConnectionStats& stats_;
};

}  // namespace

std::chrono::steady_clock::duration ConnectionStats::active(
    std::chrono::steady_clock::time_point now) const {
    auto active = now - started - excluded;
    if (direct != nullptr) active -= direct->unsettled_wait();
    return std::max(active, std::chrono::steady_clock::duration::zero());
}

bool over_write_budget(std::size_t blocks_held, std::size_t filling_capacity,
                       std::uint32_t connection_count, std::uint64_t bound) {
    // The same clamp as DownloadOptions::connection_count.
    const std::uint64_t share = bound / std::clamp<std::uint32_t>(connection_count, 1, 128);
    const std::uint64_t held =
        static_cast<std::uint64_t>(blocks_held) * write_block_size + filling_capacity;
    return held >= share;
}

WriteQueue::WriteQueue(std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
                       WorkerId worker, std::uint64_t from, std::uint32_t connection_count,
                       ClockNow now, BlockPool& pool)
    : shared_(std::move(shared)),
      file_(std::move(file)),
      worker_(worker),
      connection_count_(connection_count),
      now_(now),
      pool_(pool),
      position_(from),
      sealed_at_(now()) {}

WriteQueue::~WriteQueue() {
    // Bytes still held here never reach the disk through this queue; the
    // download's count of bytes waiting for the disk must not keep them.
    if (held_ != 0) shared_->pending.fetch_sub(held_, std::memory_order_relaxed);
}

void WriteQueue::push(std::span<const std::uint8_t> bytes) {
    hold(bytes.size());
    while (!bytes.empty()) {
        if (!block_) block_ = pool_.take();
        const std::size_t room = write_block_size - block_->size();
        const std::size_t taken = std::min(room, bytes.size());
        block_->insert(block_->end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (block_->size() == write_block_size) seal();
    }
}

void WriteQueue::push_block(Block block) {
    if (block.empty()) {
        pool_.give(std::move(block));
        return;
    }
    hold(block.size());
    // A partly filled block of copied bytes goes first: the bytes keep
    // their order.
    if (block_) seal();
    full_.push_back(Queued{std::move(block), 0});
    ++full_blocks_;
}

void WriteQueue::push_written(std::uint64_t count) {
    if (count == 0) return;
    hold(count);
    if (block_) seal();
    if (!full_.empty() && full_.back().written != 0) {
        full_.back().written += count;
        return;
    }
    full_.push_back(Queued{Block(), count});
}

void WriteQueue::hold(std::uint64_t bytes) {
    shared_->pending.fetch_add(bytes, std::memory_order_relaxed);
    held_ += bytes;
}

asio::awaitable<WriteQueue::Completion> WriteQueue::after_push(ConnectionStats& stats) {
    if (in_flight_ && in_flight_->task.ready()) {
        Completion completed = co_await complete_batch();
        if (!completed || *completed) co_return completed;
    }
    if (Completion written = take_in_written(); !written || *written) co_return written;
    if (now_() - sealed_at_ >= std::chrono::seconds(1)) seal();
    if (in_flight_) {
        const std::size_t filling = block_ ? block_->capacity() : 0;
        const std::size_t held_blocks = in_flight_->blocks + full_blocks_;
        if (over_write_budget(held_blocks, filling, connection_count_, held_bound())) {
            const auto started = now_();
            log_pause(held_blocks, filling);
            const DiskWait waiting(stats, started);
            Completion completed = co_await complete_batch();
            const auto waited = now_() - started;
            note_disk_wait(stats, waited);
            log_resume(waited);
            if (!completed || *completed) co_return completed;
        }
    }
    if (Completion written = take_in_written(); !written || *written) co_return written;
    if (!in_flight_ && !full_.empty()) start_batch();
    co_return false;
}

WriteQueue::Completion WriteQueue::take_in_written() {
    while (!in_flight_ && !full_.empty() && full_.front().written != 0) {
        const std::uint64_t count = full_.front().written;
        full_.pop_front();
        Completion taken = take_in(IoResult(), count);
        if (!taken || *taken) return taken;
    }
    return false;
}

asio::awaitable<WriteQueue::Completion> WriteQueue::flush(ConnectionStats& stats) {
    const auto started = now_();
    const DiskWait waiting(stats, started);
    seal();
    bool completed = false;
    for (;;) {
        if (Completion written = take_in_written(); !written) {
            note_disk_wait(stats, now_() - started);
            co_return written;
        } else if (*written) {
            completed = true;
        }
        if (!in_flight_ && !full_.empty()) start_batch();
        if (!in_flight_) break;
        Completion batch = co_await complete_batch();
        if (!batch) {
            note_disk_wait(stats, now_() - started);
            co_return batch;
        }
        if (*batch) completed = true;
    }
    note_disk_wait(stats, now_() - started);
    co_return completed;
}

void WriteQueue::seal() {
    sealed_at_ = now_();
    if (block_ && !block_->empty()) {
        full_.push_back(Queued{std::move(*block_), 0});
        ++full_blocks_;
        block_.reset();
    }
}

void WriteQueue::start_batch() {
    std::vector<Block> blocks;
    std::uint64_t count = 0;
    // Up to the next bytes already written, which are taken in once the
    // blocks before them are.
    while (!full_.empty() && full_.front().written == 0) {
        const std::uint64_t next = full_.front().block.size();
        if (!blocks.empty() && count + next > write_batch_limit) break;
        count += next;
        blocks.push_back(std::move(full_.front().block));
        full_.pop_front();
        --full_blocks_;
    }
    if (blocks.empty()) return;
    const std::size_t block_count = blocks.size();
    auto task = shared_->write_line.submit(file_, position_, std::move(blocks), pool_);
    in_flight_.emplace(InFlight{count, block_count, std::move(task)});
}

asio::awaitable<WriteQueue::Completion> WriteQueue::complete_batch() {
    std::optional<IoResult> written;
    try {
        written.emplace(co_await in_flight_->task.wait());
    } catch (...) {
        std::throw_with_nested(std::runtime_error("writer panicked"));
    }
    const std::uint64_t count = in_flight_->count;
    in_flight_.reset();
    co_return take_in(*written, count);
}

WriteQueue::Completion WriteQueue::take_in(const IoResult& written, std::uint64_t count) {
    if (!written) return std::unexpected(DownloadError::from_io(written.error(), file_->path()));
    held_ -= count;
    position_ += count;
    shared_->add_connection_bytes(worker_, count);
    // The bytes leave `pending` as they join the written ones, in one step
    // the snapshot reads whole: its "downloaded" never drops for a moment.
    return shared_->planner.finish_written(worker_, position_, shared_->pending, count);
}

std::uint64_t WriteQueue::held_bound() const {
    // The disk's pace, within the download's share of the process's budget
    // for bytes received and not yet written.
    return std::min<std::uint64_t>(shared_->write_line.speed().bound(),
                                   ReceiveBudget::shared().share(connection_count_));
}

// The network side stops reading until the disk has taken a batch: the
// connection's body queue fills and its transfer pauses, and the log says so.
void WriteQueue::log_pause(std::size_t blocks_held, std::size_t filling) const {
    if (!engine_debug_on()) return;
    const std::uint64_t held = static_cast<std::uint64_t>(blocks_held) * write_block_size + filling;
    const std::uint64_t share =
        held_bound() / std::clamp<std::uint32_t>(connection_count_, 1, 128);
    engine_log()->debug("{}: paused for the disk: {} bytes held, its share is {} bytes",
                        connection_label(shared_->id, worker_), held, share);
}

void WriteQueue::log_resume(std::chrono::steady_clock::duration waited) const {
    if (!engine_debug_on()) return;
    engine_log()->debug(
        "{}: resumed after {} ms for the disk", connection_label(shared_->id, worker_),
        std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
}

void WriteQueue::note_disk_wait(ConnectionStats& stats,
                                std::chrono::steady_clock::duration waited) {
    stats.excluded += waited;
    if (waited < slow_disk_wait) return;
    const auto now = now_();
    std::lock_guard lock(shared_->disk_slow_mutex);
    shared_->disk_slow_at = now;
}

}  // namespace harvel::engine
