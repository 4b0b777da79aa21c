#pragma once
// A segment worker's DirectSink. It keeps the worker's ledger of accepted
// bytes: whichever side needs bytes accepted (the transfer thread before it
// writes them, the worker when it reads a block) asks the planner for all of
// them up to there, in order, so the planner sees one worker reading its row
// from front to back, and no byte is written that another row owns. While
// the disk keeps up, the transfer thread writes the accepted bytes to the
// part file straight from curl's buffer; a write that waited on the disk
// sends the download's bytes to the queue instead for a while
// (WriteSpeed::lagging), the write queue keeping its claims in order.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "engine/http/direct_sink.h"
#include "engine/request/download_context.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/segment_planner.h"

namespace harvel::engine {

class DownloadShared;

// What became of bytes the worker read.
struct DirectSettled {
    ReceiveResult received{};
    std::chrono::steady_clock::duration disk_wait{};  // spent writing since the last settle
    std::optional<i18n::IoError> error{};             // the first direct write that failed
};

class DirectWriter final : public DirectSink {
  public:
    using Clock = std::chrono::steady_clock;

    using ClockNow = std::function<Clock::time_point()>;

    // `offset`: where the worker's next byte goes; everything before it the
    // worker accepted itself. `may_extend` as the worker's job has it; the
    // row may grow into the next only while ranges are not confirmed.
    // Writes are timed by `now`, the clock the worker's speed checks keep.
    DirectWriter(std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
                 WorkerId worker, std::uint64_t offset, bool may_extend,
                 const std::atomic<RangeSupport>& range_support, ClockNow now = &Clock::now);

    Taken write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

    // Worker: what became of the `count` bytes from `offset` on.
    DirectSettled settle(std::uint64_t offset, std::uint64_t count);
    // Worker: no write starts once this returns, and one under way has
    // ended. Later bytes go to the queue, unaccepted.
    void stop();
    // Any thread: the time spent writing that the worker has not settled
    // yet, a write under way included, which the speed checks count out
    // of the connection's active time as they do settled waits.
    Clock::duration unsettled_wait() const;

  private:
    // Ledger lock held: accepts bytes up to `end`, from the frontier on.
    void accept_to(std::uint64_t end);
    ReceiveResult result_for(std::uint64_t offset, std::uint64_t count) const;

    const std::shared_ptr<DownloadShared> shared_;
    const std::shared_ptr<PartFile> file_;
    const WorkerId worker_;
    const bool may_extend_;
    const std::atomic<RangeSupport>& range_support_;
    const ClockNow now_;

    mutable std::mutex mutex_;  // the ledger; never held across a write
    std::uint64_t frontier_;  // bytes before it were shown to the planner
    std::uint64_t accepted_end_;
    std::optional<ReceiveOutcome> last_outcome_;  // Finished or Lost: nothing more is accepted
    Clock::duration disk_wait_{};
    std::optional<i18n::IoError> error_;

    std::atomic<Clock::rep> writing_since_{0};  // 0 while no write is under way
    enum : unsigned { stopped_bit = 1, writing_bit = 2 };
    std::atomic<unsigned> state_{0};
};

// Stops the sink when the worker leaves, by whichever way.
class DirectStop {
  public:
    DirectStop() = default;
    DirectStop(const DirectStop&) = delete;
    DirectStop& operator=(const DirectStop&) = delete;
    ~DirectStop() {
        if (writer_) writer_->stop();
    }
    void hold(std::shared_ptr<DirectWriter> writer) { writer_ = std::move(writer); }

  private:
    std::shared_ptr<DirectWriter> writer_;
};

}  // namespace harvel::engine
