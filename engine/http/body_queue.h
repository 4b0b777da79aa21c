#pragma once
// The bytes of one response body on their way from the transfer thread to
// the reader, bounded in bytes. A full queue refuses more: the transfer
// thread then pauses the transfer, and the reader's draining below the
// low-water mark asks for it to go on. This is how a slow reader (or a
// speed limiter) holds back the socket.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/client_error.h"
#include "engine/http/detail/wake.h"

namespace harvel::engine {

using Chunk = std::vector<std::uint8_t>;
// A chunk, nothing at the end of the body, or the failure that ended it.
using ChunkResult = std::expected<std::optional<Chunk>, ClientError>;

class BodyQueue {
  public:
    // `limit` is raised to the least that lets curl's largest write
    // (16 KiB) in; `resume` is called, outside the lock, when a refused
    // transfer may go on.
    BodyQueue(std::size_t limit, std::function<void()> resume);

    // Transfer thread. False: nothing was taken, the transfer must pause.
    // The reader is not woken yet: curl hands over one socket read in many
    // small writes, and one wake for all of them is enough.
    bool offer(std::span<const std::uint8_t> bytes);
    // Transfer thread, after curl's round: wakes the reader when offered
    // bytes wait for it.
    void announce();
    // The end of the body (or its failure); later offers are ignored.
    void finish(std::expected<void, ClientError> end);
    // Cancellation: what is queued is dropped and the end is `error`.
    void abandon(ClientError error);

    // Reader. Nothing while the queue is empty and the body goes on.
    std::optional<ChunkResult> try_take();
    // Wakes the reader once something can be taken (at once if it can now).
    void subscribe(detail::Wake wake);

    std::size_t limit() const { return limit_; }
    // The most bytes held at any one time, and how often the transfer had
    // to pause.
    std::size_t peak_bytes() const;
    std::size_t pauses() const;

  private:
    std::optional<ChunkResult> take_locked(bool& resume);
    bool ready_locked() const;
    void wake_locked(std::unique_lock<std::mutex>& lock);

    const std::size_t limit_;
    const std::size_t low_water_;
    const std::function<void()> resume_;

    mutable std::mutex mutex_;
    std::deque<Chunk> chunks_;
    std::size_t bytes_ = 0;
    std::size_t peak_ = 0;
    std::size_t pauses_ = 0;
    bool refused_ = false;  // the transfer paused on us and waits for a resume
    std::optional<std::expected<void, ClientError>> end_;
    detail::Wake waiter_;
};

}  // namespace harvel::engine
