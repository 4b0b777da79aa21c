#pragma once
// The memory for bytes received and not yet written, one budget shared by
// every transfer of the process. Each running transfer holds a seat; its
// share is the budget over the seats taken. One download alone gets
// buffers as large as reads and writes want; hundreds at once get small
// ones, and what their readers have not taken holds their sockets back
// (body_queue.h) instead of growing memory with the connections.

#include <atomic>
#include <cstddef>

namespace harvel::engine {

class ReceiveBudget {
  public:
    // What is over it pauses the transfers that hold bytes; the heap keeps
    // its peak, so every MiB of it is resident while many downloads run.
    static constexpr std::size_t total_bytes = 16 * 1024 * 1024;
    // curl's receive buffer: what one read of a socket may take.
    static constexpr std::size_t most_buffer = 128 * 1024;
    static constexpr std::size_t least_buffer = 4 * 1024;

    // The process's budget.
    static ReceiveBudget& shared();

    explicit ReceiveBudget(std::size_t total = total_bytes) : total_(total) {}
    ReceiveBudget(const ReceiveBudget&) = delete;
    ReceiveBudget& operator=(const ReceiveBudget&) = delete;

    // A running transfer's place in the count; left when it goes.
    class Seat {
      public:
        Seat() = default;
        explicit Seat(ReceiveBudget& budget);
        Seat(Seat&& other) noexcept;
        Seat& operator=(Seat&& other) noexcept;
        ~Seat();
        void leave();

      private:
        ReceiveBudget* budget_ = nullptr;
    };

    Seat join() { return Seat(*this); }
    std::size_t running() const { return running_.load(std::memory_order_relaxed); }

    // The part of the budget that `seats` of the running transfers may
    // hold (all of it while they are all that run).
    std::size_t share(std::size_t seats = 1) const;
    // curl's receive buffer for a transfer starting now: a part of its
    // share (receive_budget.cpp), within least_buffer and most_buffer.
    std::size_t receive_buffer() const;

    // Bytes held in body queues, counted against the budget as a whole.
    std::size_t held() const { return held_.load(std::memory_order_relaxed); }
    void hold(std::size_t bytes) { held_.fetch_add(bytes, std::memory_order_relaxed); }
    void release(std::size_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }
    std::size_t total() const { return total_; }

  private:
    const std::size_t total_;
    std::atomic<std::size_t> running_ = 0;
    std::atomic<std::size_t> held_ = 0;
};

}  // namespace harvel::engine
