// The ledger under a short lock, the write outside it, and the stop as a
// flag the transfer thread checks before each write, waited on while a
// write is under way.

#include "engine/transfer/direct_writer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/download.h"

namespace harvel::engine {

DirectWriter::DirectWriter(std::shared_ptr<DownloadShared> shared, std::shared_ptr<PartFile> file,
                           WorkerId worker, std::uint64_t offset, bool may_extend,
                           const std::atomic<RangeSupport>& range_support, ClockNow now)
    : shared_(std::move(shared)),
      file_(std::move(file)),
      worker_(worker),
      may_extend_(may_extend),
      range_support_(range_support),
      now_(std::move(now)),
      frontier_(offset),
      accepted_end_(offset) {}

void DirectWriter::accept_to(std::uint64_t end) {
    if (end <= frontier_) return;
    const std::uint64_t from = frontier_;
    frontier_ = end;
    if (last_outcome_) return;
    const bool extend =
        may_extend_ && range_support_.load(std::memory_order_relaxed) != RangeSupport::Confirmed;
    ReceiveResult received{0, ReceiveOutcome::Lost};
    try {
        received = shared_->planner.accept_received(worker_, from, end - from, extend);
    } catch (const std::logic_error&) {
        // No table installed: the transfer is over, and nothing is ours.
    }
    // Only bytes right behind the accepted ones can be accepted: after a
    // short Continue the planner answers the next ones as Lost.
    if (from == accepted_end_) accepted_end_ = from + received.accepted;
    if (received.outcome != ReceiveOutcome::Continue) last_outcome_ = received.outcome;
}

ReceiveResult DirectWriter::result_for(std::uint64_t offset, std::uint64_t count) const {
    const std::uint64_t end = offset + count;
    const std::uint64_t accepted =
        accepted_end_ > offset ? std::min(accepted_end_, end) - offset : 0;
    const bool last = last_outcome_ && end >= accepted_end_;
    return {accepted, last ? *last_outcome_ : ReceiveOutcome::Continue};
}

DirectSink::Taken DirectWriter::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    unsigned idle = 0;
    if (!state_.compare_exchange_strong(idle, writing_bit, std::memory_order_acquire))
        return Taken::Queued;
    struct EndWrite {
        std::atomic<unsigned>& state;
        ~EndWrite() {
            if (state.fetch_and(~unsigned{writing_bit}, std::memory_order_release) & stopped_bit)
                state.notify_all();
        }
    } ending{state_};

    std::uint64_t accepted = 0;
    {
        std::lock_guard lock(mutex_);
        accept_to(offset + bytes.size());
        accepted = result_for(offset, bytes.size()).accepted;
        if (error_) return Taken::Queued;
    }
    const auto started = now_();
    WriteSpeed& speed = shared_->write_line.speed();
    if (speed.lagging(started)) return Taken::Queued;
    // Bytes of no row of ours need no copy either: the worker settles
    // them as not accepted.
    if (accepted == 0) return Taken::Written;
    writing_since_.store(started.time_since_epoch().count(), std::memory_order_relaxed);
    const IoResult written = file_->write_all_at(offset, bytes.first(accepted));
    const auto ended = now_();
    speed.note_direct(ended - started, ended);
    speed.note(accepted, ended - started);
    std::lock_guard lock(mutex_);
    writing_since_.store(0, std::memory_order_relaxed);
    disk_wait_ += ended - started;
    if (!written && !error_) error_ = written.error();
    return Taken::Written;
}

DirectSettled DirectWriter::settle(std::uint64_t offset, std::uint64_t count) {
    std::lock_guard lock(mutex_);
    accept_to(offset + count);
    DirectSettled settled{result_for(offset, count), std::exchange(disk_wait_, {}), {}};
    if (error_) settled.error = error_;
    return settled;
}

DirectWriter::Clock::duration DirectWriter::unsettled_wait() const {
    std::lock_guard lock(mutex_);
    const Clock::rep since = writing_since_.load(std::memory_order_relaxed);
    const Clock::duration writing =
        since != 0 ? now_() - Clock::time_point(Clock::duration(since)) : Clock::duration{};
    return disk_wait_ + writing;
}

void DirectWriter::stop() {
    state_.fetch_or(stopped_bit, std::memory_order_acq_rel);
    for (unsigned now = state_.load(std::memory_order_acquire); now & writing_bit;
         now = state_.load(std::memory_order_acquire)) {
        state_.wait(now, std::memory_order_acquire);
    }
}

}  // namespace harvel::engine
