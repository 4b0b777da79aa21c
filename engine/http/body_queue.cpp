// Writes gathered into pooled blocks without a lock, the lock taken once per
// block handed over (and on a refusal), a pause counted once per refusal,
// and the reader's one wake-up given outside the lock. A sink's bytes are
// handed over the way a block is: once they fill one, or once they waited;
// the sink sees them once the thread's gathered writes move on.

#include "engine/http/body_queue.h"

#include <algorithm>

namespace harvel::engine {
namespace {

// curl hands the write callback at most CURL_MAX_WRITE_SIZE bytes a call.
constexpr std::size_t largest_write = 16 * 1024;
// A partly filled block goes to the reader once its first byte has waited
// this long: a slow connection's bytes still reach the planner and the speed
// checks promptly, and a fast one's reader wakes once per full block.
constexpr std::chrono::milliseconds handover_delay{100};

// The least bound: four of curl's largest writes.
constexpr std::size_t least_bound = 4 * largest_write;

// The writes gathered for one queue's sink on this thread (a transfer
// thread's: every queue of its transfers offers there). One queue's at a
// time: curl reads a socket until it is drained before it turns to the
// next, so a queue's writes in a round come one after the other.
struct Gathered {
    BodyQueue* owner = nullptr;
    Chunk bytes;
};
thread_local Gathered gathered_writes;

// The most gathered before the sink is shown them: one disk write.
constexpr std::size_t gathered_most = BlockPool::block_bytes;

}  // namespace

BodyQueue::BodyQueue(std::size_t limit, std::function<void()> resume, BlockPool& pool,
                     ReceiveBudget& budget)
    : limit_(std::max(limit, least_bound)),
      resume_(std::move(resume)),
      pool_(pool),
      budget_(budget) {
    block_fill_ = std::min(BlockPool::block_bytes, bound() / 2);
}

BodyQueue::~BodyQueue() {
    drop_gathered();
    release(filling_);
    for (const Entry& entry : chunks_) release(entry.block);
}

std::size_t BodyQueue::bound() const {
    return std::clamp(budget_.share(), least_bound, limit_);
}

bool BodyQueue::over(std::size_t unsealed, std::size_t bytes) const {
    const std::size_t held = bytes_.load(std::memory_order_relaxed) + unsealed;
    if (held == 0) return false;
    return held + bytes > bound() || budget_.held() >= budget_.total();
}

void BodyQueue::start_block() {
    // Two blocks fit: the reader empties one while the next fills.
    block_fill_ = std::min(BlockPool::block_bytes, bound() / 2);
    if (block_fill_ == BlockPool::block_bytes) {
        filling_ = pool_.take();
    } else {
        // A share under two pooled blocks means many transfers run: none of
        // them takes the spare blocks, which would only hold memory. Such a
        // block starts at one of curl's writes and grows as bytes come
        // (grow_block): a slow connection's block goes to the reader after
        // the handover delay holding what came by then, and never held
        // room for the rest.
        pool_.shrink();
        filling_.reserve(std::min(block_fill_, largest_write));
    }
    budget_.hold(filling_.capacity());
}

void BodyQueue::grow_block(std::size_t wanted) {
    const std::size_t room = filling_.capacity();
    if (filling_.size() + wanted <= room || room >= block_fill_) return;
    filling_.reserve(std::min(block_fill_, std::max(filling_.size() + wanted, 2 * room)));
    budget_.hold(filling_.capacity() - room);
}

void BodyQueue::release(const Chunk& block) {
    if (block.capacity() != 0) budget_.release(block.capacity());
}

bool BodyQueue::offer(std::span<const std::uint8_t> bytes) {
    if (closed_) return true;
    if (over(filling_.size() + direct_unsealed_ + gathered(), bytes.size())) {
        // What was gathered goes first: the reader must see all it may take.
        flush_gathered();
        const std::size_t unsealed = filling_.size() + direct_unsealed_;
        std::unique_lock lock(mutex_);
        // Read again under the lock: the reader may have made room, and a
        // refusal must be seen by the reader's next take.
        if (over(unsealed, bytes.size())) {
            if (!refused_) ++pauses_;
            refused_ = true;
            // What is filled goes to the reader, whose taking it resumes us.
            seal_locked();
            return false;
        }
    }
    if (sink_ && !bytes.empty()) {
        gather(bytes);
        return true;
    }
    copy_in(bytes);
    return true;
}

std::size_t BodyQueue::gathered() const {
    return gathered_writes.owner == this ? gathered_writes.bytes.size() : 0;
}

void BodyQueue::gather(std::span<const std::uint8_t> bytes) {
    Gathered& writes = gathered_writes;
    if (writes.owner != this) {
        if (writes.owner != nullptr) writes.owner->flush_gathered();
        writes.owner = this;
        writes.bytes.reserve(gathered_most);
    } else if (writes.bytes.size() + bytes.size() > gathered_most) {
        flush_gathered();
        writes.owner = this;
    }
    writes.bytes.insert(writes.bytes.end(), bytes.begin(), bytes.end());
}

void BodyQueue::flush_gathered() {
    Gathered& writes = gathered_writes;
    if (writes.owner != this) return;
    writes.owner = nullptr;
    const std::span<const std::uint8_t> bytes(writes.bytes);
    // The sink may leave them to the queue (a disk that lags, a stopped
    // worker): then they travel in blocks, as any bytes offered.
    if (!bytes.empty() && !offer_direct(bytes)) copy_in(bytes);
    writes.bytes.clear();
}

void BodyQueue::drop_gathered() {
    Gathered& writes = gathered_writes;
    if (writes.owner != this) return;
    writes.owner = nullptr;
    writes.bytes.clear();
}

bool BodyQueue::offer_direct(std::span<const std::uint8_t> bytes) {
    if (!sink_ || bytes.empty()) return false;
    const std::uint64_t offset = sink_offset_ + (offered_ - sink_from_);
    if (sink_->write(offset, bytes) == DirectSink::Taken::Queued) return false;
    offered_ += bytes.size();
    // A block begun before goes first: the reader meets the bytes in order.
    if (!filling_.empty()) seal();
    if (direct_unsealed_ == 0) {
        filling_since_ = Clock::now();
        block_fill_ = std::min(BlockPool::block_bytes, bound() / 2);
    }
    direct_unsealed_ += bytes.size();
    if (direct_unsealed_ >= block_fill_) seal();
    return true;
}

void BodyQueue::arm(std::shared_ptr<DirectSink> sink, std::uint64_t offset, std::uint64_t taken) {
    if (closed_) return;
    flush_gathered();
    // A block never holds bytes from both sides of the arming.
    if (!filling_.empty()) seal();
    sink_ = std::move(sink);
    sink_offset_ = offset;
    sink_from_ = taken;
}

void BodyQueue::copy_in(std::span<const std::uint8_t> bytes) {
    offered_ += bytes.size();
    if (direct_unsealed_ != 0) seal();
    while (!bytes.empty()) {
        if (filling_.empty()) {
            if (filling_.capacity() == 0) start_block();
            filling_since_ = Clock::now();
        }
        const std::size_t taken = std::min(block_fill_ - filling_.size(), bytes.size());
        grow_block(taken);
        filling_.insert(filling_.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (filling_.size() >= block_fill_) seal();
    }
}

void BodyQueue::seal() {
    std::lock_guard lock(mutex_);
    seal_locked();
}

void BodyQueue::seal_locked() {
    // At most one of the two holds bytes: each seals the other first.
    if (filling_.empty() && direct_unsealed_ == 0) return;
    const std::size_t held =
        bytes_.load(std::memory_order_relaxed) + filling_.size() + direct_unsealed_;
    bytes_.store(held, std::memory_order_relaxed);
    peak_ = std::max(peak_, held);
    if (direct_unsealed_ != 0) {
        chunks_.push_back(Entry{Chunk(), direct_unsealed_});
        direct_unsealed_ = 0;
    } else {
        chunks_.push_back(Entry{std::move(filling_), 0});
        filling_ = Chunk();
    }
    handed_over_ = true;
}

void BodyQueue::announce() {
    flush_gathered();
    if ((!filling_.empty() || direct_unsealed_ != 0) &&
        Clock::now() - filling_since_ >= handover_delay)
        seal();
    if (!handed_over_) return;
    handed_over_ = false;
    std::unique_lock lock(mutex_);
    if (ready_locked()) wake_locked(lock);
}

std::optional<BodyQueue::Clock::time_point> BodyQueue::handover_at() const {
    if (gathered() != 0) return Clock::now();
    if (filling_.empty() && direct_unsealed_ == 0) return std::nullopt;
    return filling_since_ + handover_delay;
}

void BodyQueue::finish(std::expected<void, ClientError> end) {
    flush_gathered();
    closed_ = true;
    std::unique_lock lock(mutex_);
    if (end_) return;
    seal_locked();
    end_ = std::move(end);
    sink_.reset();
    wake_locked(lock);
}

void BodyQueue::abandon(ClientError error) {
    drop_gathered();
    closed_ = true;
    release(filling_);
    pool_.give(std::move(filling_));
    filling_ = Chunk();
    direct_unsealed_ = 0;
    sink_.reset();
    std::unique_lock lock(mutex_);
    for (Entry& entry : chunks_) {
        release(entry.block);
        pool_.give(std::move(entry.block));
    }
    chunks_.clear();
    bytes_.store(0, std::memory_order_relaxed);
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
        Entry entry = std::move(chunks_.front());
        chunks_.pop_front();
        const std::size_t left = bytes_.load(std::memory_order_relaxed) - entry.size();
        bytes_.store(left, std::memory_order_relaxed);
        taken_ += entry.size();
        last_direct_ = entry.direct;
        // The reader owns the block now; the write queue bounds it from here.
        release(entry.block);
        if (refused_ && left <= bound() / 2) {
            refused_ = false;
            resume = true;
        }
        // A sink's bytes read as an empty chunk: its reader asks the sink.
        return ChunkResult(std::move(entry.block));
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
