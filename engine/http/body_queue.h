#pragma once
// The bytes of one response body on their way from the transfer thread to
// the reader, bounded in bytes. curl's writes are copied straight into a
// pooled block that the reader then gets whole, so a writer can pass it on
// without copying it again. A full queue refuses more: the transfer thread
// then pauses the transfer, and the reader's draining below the low-water
// mark asks for it to go on. This is how a slow reader (or a speed limiter)
// holds back the socket. A reader may arm a DirectSink (direct_sink.h): curl's
// writes go to it first, and what it took reaches the reader as an empty
// chunk in the body's order, counted against the bound like any bytes held,
// so that a reader that falls behind still holds the socket back. A sink
// is shown a transfer's writes together: the transfer thread gathers the
// consecutive writes of one queue (one socket's reads in a round) and hands
// them over at the round's end, or as soon as another queue's come, so a
// socket read in many small pieces costs one write to the disk. The
// blocks held count against the process's ReceiveBudget: while it is spent,
// a queue that holds anything refuses too, and the queue's bound and the
// size of its blocks shrink to its share of the budget.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "engine/client_error.h"
#include "engine/http/block_pool.h"
#include "engine/http/detail/wake.h"
#include "engine/http/direct_sink.h"
#include "engine/http/receive_budget.h"

namespace harvel::engine {

// A chunk, nothing at the end of the body, or the failure that ended it.
using ChunkResult = std::expected<std::optional<Chunk>, ClientError>;

class BodyQueue {
  public:
    using Clock = std::chrono::steady_clock;

    // `limit` is raised to the least that lets curl's largest write
    // (16 KiB) in; `resume` is called, outside the lock, when a refused
    // transfer may go on. Blocks come from `pool` (or, smaller than its
    // own, from the allocator) and count against `budget`.
    BodyQueue(std::size_t limit, std::function<void()> resume,
              BlockPool& pool = BlockPool::shared(),
              ReceiveBudget& budget = ReceiveBudget::shared());
    BodyQueue(const BodyQueue&) = delete;
    BodyQueue& operator=(const BodyQueue&) = delete;
    ~BodyQueue();

    // Transfer thread. False: nothing was taken, the transfer must pause.
    // The bytes join the block being filled, which the reader sees once it
    // is full: curl hands over one socket read in many small writes, and a
    // reader woken once per block has far less to do.
    bool offer(std::span<const std::uint8_t> bytes);
    // Transfer thread, after curl's round: shows the sink the writes
    // gathered for it, hands the reader a partly filled block that has
    // waited long enough, and wakes the reader when a block was handed over
    // since the last round.
    void announce();
    // Transfer thread: when announce() next has a partly filled block to
    // hand over, if there is one.
    std::optional<Clock::time_point> handover_at() const;
    // The end of the body (or its failure); later offers are ignored.
    void finish(std::expected<void, ClientError> end);
    // Cancellation: what is queued is dropped and the end is `error`.
    void abandon(ClientError error);
    // Transfer thread: offers later bytes to `sink` first. The body's byte
    // number `taken` (counted as taken()) stands at file offset `offset`.
    void arm(std::shared_ptr<DirectSink> sink, std::uint64_t offset, std::uint64_t taken);

    // Reader. Nothing while no block is handed over and the body goes on.
    std::optional<ChunkResult> try_take();
    // Wakes the reader once something can be taken (at once if it can now).
    void subscribe(detail::Wake wake);
    // Reader: the bytes taken so far, a sink's included, and how many of
    // them the last empty chunk stood for.
    std::uint64_t taken() const { return taken_; }
    std::uint64_t last_direct() const { return last_direct_; }

    // The most this queue holds; its share of the budget may hold it lower
    // (bound()).
    std::size_t limit() const { return limit_; }
    std::size_t bound() const;
    // The most bytes held at any one time, and how often the transfer had
    // to pause.
    std::size_t peak_bytes() const;
    std::size_t pauses() const;

  private:
    // Bytes held in order: a block, or what a sink took (`direct`).
    struct Entry {
        Chunk block;
        std::size_t direct = 0;
        std::size_t size() const { return block.size() + direct; }
    };

    // The transfer thread's gathered writes (body_queue.cpp): bytes for the
    // sink not yet shown to it, while this queue's are the ones gathered.
    std::size_t gathered() const;
    void gather(std::span<const std::uint8_t> bytes);
    void flush_gathered();
    void drop_gathered();
    bool offer_direct(std::span<const std::uint8_t> bytes);
    // Whether `bytes` more would pass the bound or the budget, `unsealed`
    // being held by the transfer thread's side.
    bool over(std::size_t unsealed, std::size_t bytes) const;
    void start_block();
    // Room in the block being filled for `wanted` more bytes, up to its fill.
    void grow_block(std::size_t wanted);
    void release(const Chunk& block);
    void copy_in(std::span<const std::uint8_t> bytes);
    // Moves the block being filled to the reader's side.
    void seal();
    void seal_locked();
    std::optional<ChunkResult> take_locked(bool& resume);
    bool ready_locked() const;
    void wake_locked(std::unique_lock<std::mutex>& lock);

    const std::size_t limit_;
    const std::function<void()> resume_;
    BlockPool& pool_;
    ReceiveBudget& budget_;

    // Transfer thread only.
    Chunk filling_;
    std::size_t block_fill_ = 0;  // the block being filled is handed over at this size
    std::size_t direct_unsealed_ = 0;    // taken by the sink, not yet handed over
    Clock::time_point filling_since_{};  // when the first byte of either came
    std::shared_ptr<DirectSink> sink_;
    std::uint64_t offered_ = 0;          // bytes taken in, the sink's included
    std::uint64_t sink_offset_ = 0;      // the file offset of byte `sink_from_`
    std::uint64_t sink_from_ = 0;
    bool closed_ = false;                // finished or abandoned
    bool handed_over_ = false;           // a block was sealed since the last announce

    mutable std::mutex mutex_;
    // A list, which holds nothing while empty: a deque keeps a node and its
    // map from the start, and thousands of connections each have a queue.
    std::list<Entry> chunks_;
    std::uint64_t taken_ = 0;  // reader
    std::uint64_t last_direct_ = 0;
    // Bytes of the sealed blocks. Changed under the lock; the transfer
    // thread reads it without, which can only overstate it, since only that
    // thread makes it grow.
    std::atomic<std::size_t> bytes_ = 0;
    std::size_t peak_ = 0;
    std::size_t pauses_ = 0;
    bool refused_ = false;  // the transfer paused on us and waits for a resume
    std::optional<std::expected<void, ClientError>> end_;
    detail::Wake waiter_;
};

}  // namespace harvel::engine
