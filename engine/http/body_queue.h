#pragma once
// The bytes of one response body on their way from the transfer thread to
// the reader, bounded in bytes. curl's writes are copied straight into a
// pooled block that the reader then gets whole, so a writer can pass it on
// without copying it again. A full queue refuses more: the transfer thread
// then pauses the transfer, and the reader's draining below the low-water
// mark asks for it to go on. This is how a slow reader (or a speed limiter)
// holds back the socket.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

#include "engine/client_error.h"
#include "engine/http/block_pool.h"
#include "engine/http/detail/wake.h"

namespace harvel::engine {

// A chunk, nothing at the end of the body, or the failure that ended it.
using ChunkResult = std::expected<std::optional<Chunk>, ClientError>;

class BodyQueue {
  public:
    using Clock = std::chrono::steady_clock;

    // `limit` is raised to the least that lets curl's largest write
    // (16 KiB) in; `resume` is called, outside the lock, when a refused
    // transfer may go on. Blocks come from `pool`.
    BodyQueue(std::size_t limit, std::function<void()> resume,
              BlockPool& pool = BlockPool::shared());

    // Transfer thread. False: nothing was taken, the transfer must pause.
    // The bytes join the block being filled, which the reader sees once it
    // is full: curl hands over one socket read in many small writes, and a
    // reader woken once per block has far less to do.
    bool offer(std::span<const std::uint8_t> bytes);
    // Transfer thread, after curl's round: hands the reader a partly filled
    // block that has waited long enough, and wakes the reader when a block
    // was handed over since the last round.
    void announce();
    // Transfer thread: when announce() next has a partly filled block to
    // hand over, if there is one.
    std::optional<Clock::time_point> handover_at() const;
    // The end of the body (or its failure); later offers are ignored.
    void finish(std::expected<void, ClientError> end);
    // Cancellation: what is queued is dropped and the end is `error`.
    void abandon(ClientError error);

    // Reader. Nothing while no block is handed over and the body goes on.
    std::optional<ChunkResult> try_take();
    // Wakes the reader once something can be taken (at once if it can now).
    void subscribe(detail::Wake wake);

    std::size_t limit() const { return limit_; }
    // The most bytes held at any one time, and how often the transfer had
    // to pause.
    std::size_t peak_bytes() const;
    std::size_t pauses() const;

  private:
    void copy_in(std::span<const std::uint8_t> bytes);
    // Moves the block being filled to the reader's side.
    void seal();
    void seal_locked();
    std::optional<ChunkResult> take_locked(bool& resume);
    bool ready_locked() const;
    void wake_locked(std::unique_lock<std::mutex>& lock);

    const std::size_t limit_;
    const std::size_t low_water_;
    const std::size_t block_fill_;  // a block is handed over at this size
    const std::function<void()> resume_;
    BlockPool& pool_;

    // Transfer thread only.
    Chunk filling_;
    Clock::time_point filling_since_{};  // when its first byte came
    bool closed_ = false;                // finished or abandoned
    bool handed_over_ = false;           // a block was sealed since the last announce

    mutable std::mutex mutex_;
    std::deque<Chunk> chunks_;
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
