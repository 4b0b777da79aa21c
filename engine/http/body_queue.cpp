// Writes gathered into 64 KiB chunks, a pause counted once per refusal, and
// the reader's one wake-up given outside the lock.

#include "engine/http/body_queue.h"

#include <algorithm>

namespace harvel::engine {
namespace {

// curl hands the write callback at most CURL_MAX_WRITE_SIZE bytes a call.
constexpr std::size_t largest_write = 16 * 1024;
// Writes are gathered into chunks of about this size, so that a reader
// wakes once per 64 KiB instead of once per socket read.
constexpr std::size_t chunk_size = 64 * 1024;

}  // namespace

BodyQueue::BodyQueue(std::size_t limit, std::function<void()> resume)
    : limit_(std::max(limit, 4 * largest_write)),
      low_water_(limit_ / 2),
      resume_(std::move(resume)) {}

bool BodyQueue::offer(std::span<const std::uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    if (end_) return true;
    if (bytes_ + bytes.size() > limit_) {
        if (!refused_) ++pauses_;
        refused_ = true;
        return false;
    }
    if (chunks_.empty() || chunks_.back().size() + bytes.size() > chunk_size) {
        chunks_.emplace_back().reserve(std::max(chunk_size, bytes.size()));
    }
    chunks_.back().insert(chunks_.back().end(), bytes.begin(), bytes.end());
    bytes_ += bytes.size();
    peak_ = std::max(peak_, bytes_);
    return true;
}

void BodyQueue::announce() {
    std::unique_lock lock(mutex_);
    if (ready_locked()) wake_locked(lock);
}

void BodyQueue::finish(std::expected<void, ClientError> end) {
    std::unique_lock lock(mutex_);
    if (end_) return;
    end_ = std::move(end);
    wake_locked(lock);
}

void BodyQueue::abandon(ClientError error) {
    std::unique_lock lock(mutex_);
    chunks_.clear();
    bytes_ = 0;
    if (!end_ || end_->has_value()) end_ = std::unexpected(std::move(error));
    wake_locked(lock);
}

std::optional<ChunkResult> BodyQueue::try_take() {
    bool resume = false;
    std::optional<ChunkResult> taken;
    {
        std::lock_guard lock(mutex_);
        taken = take_locked(resume);
    }
    if (resume && resume_) resume_();
    return taken;
}

std::optional<ChunkResult> BodyQueue::take_locked(bool& resume) {
    if (!chunks_.empty()) {
        Chunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        bytes_ -= chunk.size();
        if (refused_ && bytes_ <= low_water_) {
            refused_ = false;
            resume = true;
        }
        return ChunkResult(std::move(chunk));
    }
    if (!end_) return std::nullopt;
    if (!end_->has_value()) return ChunkResult(std::unexpected(end_->error()));
    return ChunkResult(std::optional<Chunk>());
}

void BodyQueue::subscribe(detail::Wake wake) {
    std::unique_lock lock(mutex_);
    if (ready_locked()) {
        lock.unlock();
        wake();
        return;
    }
    waiter_ = std::move(wake);
}

std::size_t BodyQueue::peak_bytes() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

std::size_t BodyQueue::pauses() const {
    std::lock_guard lock(mutex_);
    return pauses_;
}

bool BodyQueue::ready_locked() const { return !chunks_.empty() || end_.has_value(); }

void BodyQueue::wake_locked(std::unique_lock<std::mutex>& lock) {
    if (!waiter_) return;
    detail::Wake wake = std::move(waiter_);
    waiter_ = nullptr;
    lock.unlock();
    wake();
}

}  // namespace harvel::engine
