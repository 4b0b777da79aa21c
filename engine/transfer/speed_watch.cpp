// The watch's loop: ticks on the clock's grid, which every connection
// shares, the speed figures of each tick, the verdict with its log line,
// and the worker's read ended on a drop.

#include "engine/transfer/speed_watch.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/this_coro.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "engine/async/cancellable_waits.h"
#include "engine/async/job_clock.h"
#include "engine/download.h"
#include "engine/request/download_context.h"
#include "engine/transfer/engine_log.h"
#include "engine/transfer/speed_checks.h"
#include "engine/transfer/write_queue.h"

namespace harvel::engine {

struct SpeedWatch::State {
    CancellationToken reads;
    CancellationToken stop;
    // The watch's own cancellation slot: a stop ends the clock's wait
    // through it, with no wait of its own spawned beside each tick's.
    std::shared_ptr<asio::cancellation_signal> signal =
        std::make_shared<asio::cancellation_signal>();
    bool dropped = false;  // on the strand only
};

namespace {

using Clock = std::chrono::steady_clock;

// The speed bookkeeping runs this often: often enough to drop a slow
// connection promptly, rarely enough to keep the locks quiet.
constexpr std::chrono::milliseconds speed_check_every{500};

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string duration_text(Clock::duration duration) {
    return seconds_text(std::chrono::duration<double>(duration).count());
}

std::string figures_text(const SpeedVerdict& verdict) {
    return rate_text(verdict.speed) + " against a reference of " + rate_text(verdict.reference) +
           ", " + seconds_text(verdict.seconds_left) + " of its row left (" +
           std::to_string(verdict.remaining) + " bytes)";
}

std::string kept_reason(const SpeedVerdict& verdict, const DownloadContext& context) {
    switch (verdict.call) {
        case SpeedCall::SpeedLimit:
            return "a speed limit is set";
        case SpeedCall::NotDropping:
            return "dropping slow connections is off";
        case SpeedCall::Capped:
            return "each request is capped at " +
                   std::to_string(context.options.first_bytes.value_or(0)) + " bytes";
        case SpeedCall::DiskSlow:
            return "the disk was slow " + duration_text(verdict.since_disk_slow) + " ago";
        case SpeedCall::NearlyDone:
            return "no more than 2 s of its row are left";
        default:
            return "";
    }
}

void log_verdict(const SpeedVerdict& verdict, DownloadContext& context, WorkerId worker,
                 Clock::duration active) {
    if (!engine_debug_on()) return;
    const std::string who = connection_label(context.shared->id, worker);
    if (verdict.call == SpeedCall::TooEarly) {
        engine_log()->debug("{}: much slower after {} active ({}), judged from 2.00 s on", who,
                            duration_text(active), figures_text(verdict));
    } else if (verdict.drop()) {
        engine_log()->debug("{}: dropped as much slower after {} active: {}", who,
                            duration_text(active), figures_text(verdict));
    } else {
        engine_log()->debug("{}: kept though much slower after {} active ({}): {}", who,
                            duration_text(active), figures_text(verdict),
                            kept_reason(verdict, context));
    }
}

// The first tick at least a period after the job's start, on the clock's
// grid of periods: every connection's watch ticks at the same instants, so
// the checks of hundreds of connections take one wake-up, not one each.
Clock::time_point first_tick(Clock::time_point started) {
    const Clock::time_point earliest = started + speed_check_every;
    const auto past = earliest.time_since_epoch() % speed_check_every;
    return past == Clock::duration::zero() ? earliest : earliest + (speed_check_every - past);
}

struct Watched {
    DownloadContext& context;
    WorkerId worker;
    const ConnectionStats& stats;
    const std::uint64_t& position;
};

// The row in the connection list shows the pace the user sees, disk waits
// included; the download's speed sample learns from it too.
void keep_books(const Watched& w, Clock::time_point now) {
    w.context.shared->set_connection_speed(w.worker, w.stats.bytes, now - w.stats.started);
    note_speed(w.context, w.stats, now);
}

asio::awaitable<void> watch_speed(std::shared_ptr<SpeedWatch::State> state,
                                  std::shared_ptr<JobClock> clock, Watched w) {
    Clock::time_point tick = first_tick(w.stats.started);
    // The first verdict comes as soon as 2 s of activity are there (disk
    // waits do not count), not at the grid's next tick.
    bool judged = false;
    SpeedCall told = SpeedCall::Fast;  // the last reason for keeping it that was logged
    Clock::time_point wake = tick;
    // Sent through the watch's strand; gone with this frame, so no stop
    // reaches a watch that ended.
    const CancelHook hook(state->stop,
                          cancel_through(serialised(co_await asio::this_coro::executor),
                                         state->signal));
    for (;;) {
        if (state->stop.is_cancelled()) co_return;
        auto waiting = clock->wait_until(wake);
        co_await std::move(waiting);
        if (state->stop.is_cancelled()) co_return;

        const Clock::time_point now = clock->now();
        if (w.stats.disk_wait_since) {
            // The disk holds the connection back right now: that wait is
            // not the network's, and it is measured only once it is over.
            while (tick <= now) tick += speed_check_every;
            wake = tick;
            continue;
        }
        const bool on_tick = now >= tick;
        const auto active = w.stats.active(now);
        if (!on_tick && (judged || active < slow_judging_grace)) {
            wake = judged ? tick : std::min(tick, now + (slow_judging_grace - active));
            continue;
        }
        if (on_tick) {
            keep_books(w, now);
            // The grid stays the clock's: a late tick does not move it.
            while (tick <= now) tick += speed_check_every;
        }
        const SpeedVerdict verdict = judge_speed(w.context, w.worker, w.stats, w.position, now);
        if (verdict.call != SpeedCall::TooEarly) judged = true;
        if (verdict.drop()) {
            log_verdict(verdict, w.context, w.worker, active);
            state->dropped = true;
            state->reads.cancel();
            co_return;
        }
        // A slow connection's line comes once for each reason it is kept,
        // not yet being judged included, so that one whose row ends before
        // 2 s is seen too.
        const bool kept_slow =
            verdict.much_slower() || (verdict.call == SpeedCall::TooEarly && verdict.below_quarter);
        if (kept_slow && verdict.call != told) {
            log_verdict(verdict, w.context, w.worker, active);
            told = verdict.call;
        }
        wake = tick;
        if (!judged) wake = std::min(tick, now + std::max(slow_judging_grace - active, Clock::duration::zero()));
    }
}

// Made outside any coroutine (g++ 12 mishandles lambdas written inside one).
std::function<void(std::exception_ptr)> ended_watch(std::shared_ptr<asio::cancellation_signal> signal) {
    return [signal = std::move(signal)](std::exception_ptr) {};
}

}  // namespace

SpeedWatch::SpeedWatch(const asio::any_io_executor& executor, DownloadContext& context,
                       WorkerId worker, const ConnectionStats& stats,
                       const std::uint64_t& position)
    : state_(std::make_shared<State>()),
      follow_download_(context.cancel, [reads = state_->reads] { reads.cancel(); }) {
    auto watching = watch_speed(state_, context.clock, Watched{context, worker, stats, position});
    // The end's handler keeps the signal whose slot the watch runs under
    // until the watch is over; a wait the stop cancelled may throw.
    auto slot = state_->signal->slot();
    asio::co_spawn(executor, std::move(watching),
                   asio::bind_cancellation_slot(slot, ended_watch(state_->signal)));
}

SpeedWatch::~SpeedWatch() { state_->stop.cancel(); }

const CancellationToken& SpeedWatch::reads() const { return state_->reads; }

bool SpeedWatch::dropped() const { return state_->dropped; }

}  // namespace harvel::engine
