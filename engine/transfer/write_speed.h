#pragma once
// How fast a download's part file takes its writes, learnt from the writes
// themselves (the write line's batches and the transfer thread's direct
// writes): the bytes over the time spent writing them, recent writes
// weighing most. What a download holds in memory for the disk follows it:
// a disk that lags then holds the connections back (TCP does the waiting)
// instead of filling memory.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace harvel::engine {

class WriteSpeed {
  public:
    // The most and the least a download holds for the disk.
    static constexpr std::uint64_t ceiling = 268'435'456;  // 256 MiB
    static constexpr std::uint64_t floor = 4'194'304;      // 4 MiB
    // What is held: what the disk takes in this long. The network refills
    // whatever the disk frees at once, so a little keeps the disk busy.
    static constexpr std::chrono::milliseconds horizon{100};

    // Any thread, after a write of `bytes` that took `took`.
    void note(std::uint64_t bytes, std::chrono::steady_clock::duration took);
    // Bytes a second; nothing before the first write.
    double bytes_per_second() const;
    // The bound on what the download holds for the disk: the ceiling until
    // the disk was measured.
    std::uint64_t bound() const;

    // Whether the transfer thread should leave the writes to the queue at
    // `now`: a direct write waited on the disk not long ago. Each wait seen
    // while the disk still lags doubles how long it lags, up to a ceiling;
    // a quick write starts over.
    bool lagging(std::chrono::steady_clock::time_point now) const;
    void note_direct(std::chrono::steady_clock::duration took,
                     std::chrono::steady_clock::time_point now);
    // Any thread: the write line wrote a batch of `bytes` in `took`. A quick
    // one ends the lag at once: the disk keeps up again, and every moment
    // longer in the queue costs a copy of each byte and the memory of its
    // block. A wait seen afterwards still lags twice as long as the last.
    void note_batch(std::uint64_t bytes, std::chrono::steady_clock::duration took);
    // A direct write this slow waited on the disk; after one, the queue
    // takes the writes for at least `lag_least`, at most `lag_most`.
    static constexpr std::chrono::milliseconds slow_write{20};
    static constexpr std::chrono::milliseconds lag_least{250};
    static constexpr std::chrono::milliseconds lag_most{2000};

  private:
    mutable std::mutex mutex_;
    double bytes_ = 0;    // decayed sums
    double seconds_ = 0;
    // Direct writes come from the transfer thread, the speed is read from
    // anywhere: steady clock counts, relaxed.
    std::atomic<std::chrono::steady_clock::rep> lag_until_{0};
    std::atomic<std::chrono::steady_clock::rep> lag_span_{0};
};

}  // namespace harvel::engine
