// Whole blocks queued as they come, copied bytes filled into blocks of their
// own and sealed at least once a second, one batch in flight at a time,
// written blocks back to the pool by the write line, and disk waits timed.

#include "engine/transfer/write_queue.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/download.h"

namespace harvel::engine {

std::chrono::steady_clock::duration ConnectionStats::active(
    std::chrono::steady_clock::time_point now) const {
    const auto active = now - started - excluded;
    return std::max(active, std::chrono::steady_clock::duration::zero());
}

bool over_write_budget(std::size_t blocks_held, std::size_t filling_capacity,
                       std::uint32_t connection_count) {
    // The same clamp as DownloadOptions::connection_count.
    const std::uint64_t share =
        download_memory_bound / std::clamp<std::uint32_t>(connection_count, 1, 128);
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
    if (held_ != 0) shared_->pending.fetch_sub(held_);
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
    full_.push_back(std::move(block));
}

void WriteQueue::hold(std::uint64_t bytes) {
    shared_->pending.fetch_add(bytes);
    held_ += bytes;
}

asio::awaitable<WriteQueue::Completion> WriteQueue::after_push(ConnectionStats& stats) {
    if (in_flight_ && in_flight_->task.ready()) {
        Completion completed = co_await complete_batch();
        if (!completed || *completed) co_return completed;
    }
    if (now_() - sealed_at_ >= std::chrono::seconds(1)) seal();
    if (in_flight_) {
        const std::size_t filling = block_ ? block_->capacity() : 0;
        if (over_write_budget(in_flight_->blocks + full_.size(), filling, connection_count_)) {
            const auto started = now_();
            Completion completed = co_await complete_batch();
            note_disk_wait(stats, now_() - started);
            if (!completed || *completed) co_return completed;
        }
    }
    if (!in_flight_ && !full_.empty()) start_batch();
    co_return false;
}

asio::awaitable<WriteQueue::Completion> WriteQueue::flush(ConnectionStats& stats) {
    const auto started = now_();
    seal();
    bool completed = false;
    for (;;) {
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
        full_.push_back(std::move(*block_));
        block_.reset();
    }
}

void WriteQueue::start_batch() {
    std::vector<Block> blocks;
    std::uint64_t count = 0;
    while (!full_.empty()) {
        const std::uint64_t next = full_.front().size();
        if (!blocks.empty() && count + next > write_batch_limit) break;
        count += next;
        blocks.push_back(std::move(full_.front()));
        full_.pop_front();
    }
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
    shared_->pending.fetch_sub(count);
    held_ -= count;
    position_ += count;
    shared_->add_connection_bytes(worker_, count);
    return shared_->planner.finish_written(worker_, position_);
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
