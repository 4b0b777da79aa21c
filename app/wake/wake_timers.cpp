// The wake step of every frame, over the pure schedule steps of
// next_start.h and the clock's local-time answers.

#include "app/wake/wake_timers.h"

#include <ctime>

#include "logging/logger.h"
#include "platform/clock/local_clock.h"

namespace harvel::app::wake {
namespace {

namespace chrono = std::chrono;
using platform::WakeAvailability;
using platform::clock::LocalKey;
using platform::clock::Resolution;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::wake"); }

// Rounding down, not towards zero, keeps the seconds within 0 to 86399 even for days before 1970.
// 1970-01-02 00:01:30.5 gives days 1, seconds 90 and nanoseconds 500000000.
LocalKey key_of(LocalTime local) {
    const auto days = chrono::floor<chrono::days>(local);
    const auto into_day = local - days;
    const auto seconds = chrono::floor<chrono::seconds>(into_day);
    return {.days = days.time_since_epoch().count(),
            .seconds = static_cast<std::uint32_t>(seconds.count()),
            .nanoseconds = static_cast<std::uint32_t>((into_day - seconds).count())};
}

std::string utc_text(UtcTime utc) {
    const std::time_t seconds = chrono::system_clock::to_time_t(chrono::floor<chrono::seconds>(utc));
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Never computed counts as not recent; exactly 60 seconds ago still counts as recent.
bool recent(const WakeTimers& timers, Instant now) {
    return timers.last_computed && now - *timers.last_computed <= recompute_after;
}

// Expects timers.wake to hold the new target already, since both the log text and `armed` are
// taken from it. `changed` affects only the logging, so a repeat of the same wake is silent.
void handle_reply(WakeTimers& timers, const std::expected<void, std::string>& reply, bool changed) {
    if (!reply) {
        if (timers.last_error != reply.error()) log()->warn("wake: could not set the wake: {}", reply.error());
        timers.armed = false;
        timers.last_error = reply.error();
        return;
    }
    if (changed) {
        if (!timers.wake)
            log()->info("wake: no wake set");
        else
            log()->info("wake: the computer wakes at {} UTC for the queue {}", utc_text(timers.wake->utc),
                        timers.wake->queue);
    }
    timers.armed = timers.wake.has_value();
    // Forgetting the error on success means the same error is logged again if it returns later.
    timers.last_error.reset();
}

}  // namespace

std::optional<std::optional<UtcTime>> local_to_utc(LocalTime local, const ResolveLocal& resolve) {
    const auto instant = [&](const Resolution& answer, LocalTime asked) {
        // The clock answers in whole seconds, so the fraction of the time asked about is added
        // back. For a repeated hour `earlier` is the first of the two instants.
        return UtcTime(chrono::seconds(answer.earlier)) + (asked - chrono::floor<chrono::seconds>(asked));
    };
    const ClockAnswer answer = resolve(key_of(local));
    if (!answer) return std::nullopt;
    if (answer->kind != Resolution::Kind::Skipped) return std::optional<UtcTime>(instant(*answer, local));
    // If clocks jump from 02:00 to 03:00, 02:30 does not exist and 03:30 is asked for instead.
    // Should that be skipped too, the inner value stays empty.
    const LocalTime later = local + chrono::hours(1);
    const ClockAnswer again = resolve(key_of(later));
    if (!again) return std::nullopt;
    if (again->kind == Resolution::Kind::Skipped) return std::optional<UtcTime>();
    return std::optional<UtcTime>(instant(*again, later));
}

void schedule_timers(WakeTimers& timers, std::span<const model::Queue> queues, const WakeNow& now,
                     const ResolveLocal& resolve) {
    if (!now.local) return;
    std::optional<WakeTarget> target;
    // The first waking queue's candidate, then the best of it and the
    // queues after it.
    std::optional<WakeCandidate> best;
    // Stops at the first queue that has a candidate; earliest_wake then weighs it against the
    // queues after it.
    for (std::size_t first = 0; first < queues.size() && !best; ++first)
        if (auto candidate = wake::candidate(queues[first], *now.local))
            best = earliest_wake(queues.subspan(first + 1), *now.local, std::move(*candidate));
    if (best) {
        const auto utc = local_to_utc(best->wake_at, resolve);
        // Returns before last_computed is touched, so the next frame tries again at once and an
        // existing wake stays as it is.
        if (!utc) return;  // the clock answers on a later frame
        if (*utc) target = WakeTarget{.queue = best->queue, .local = best->wake_at, .utc = **utc};
    }

    // These two tests keep the step quiet on most frames. With nothing wanted and nothing stored,
    // it rests until the 60 seconds are over. An unchanged target is sent again after that time,
    // but no more once its moment has come. A changed or vanished target passes both tests
    // immediately.
    if (!target && recent(timers, now.steady) && !timers.wake) return;
    if (target && target == timers.wake && (recent(timers, now.steady) || target->utc <= now.utc)) return;

    timers.last_computed = now.steady;
    const bool changed = target != timers.wake;
    timers.wake = target;
    if (!target) {
        // Only an armed alarm needs cancelling; otherwise there is nothing to send and just the
        // old error is forgotten.
        if (timers.armed) {
            handle_reply(timers, timers.set_timer(std::nullopt), changed);
        } else {
            timers.last_error.reset();
        }
        return;
    }
    // Under these three answers no alarm is requested and an armed one is cancelled. The target
    // stays in timers.wake, so the tests above hold off the next query until the 60 seconds are
    // over.
    const WakeAvailability availability = timers.availability();
    if (availability == WakeAvailability::NeedsAdmin || availability == WakeAvailability::NoAlarm ||
        availability == WakeAvailability::MacAdmin) {
        if (timers.armed) (void)timers.set_timer(std::nullopt);
        timers.armed = false;
        timers.last_error.reset();
        return;
    }
    // Rounded down to a whole second, so the alarm is not set later than the target.
    const platform::WakeAt wake{.unix_seconds = chrono::floor<chrono::seconds>(target->utc).time_since_epoch().count(),
                                .queue = target->queue};
    handle_reply(timers, timers.set_timer(wake), changed);
}

void shutdown_timers(WakeTimers& timers) {
    timers.wake.reset();
    // The reply is dropped; `armed` is cleared whatever it says, so a second call cancels nothing.
    if (timers.armed) (void)timers.set_timer(std::nullopt);
    timers.armed = false;
}

WakeNow wake_now() {
    auto& clock = platform::clock::local_clock();
    WakeNow now{.local = std::nullopt, .steady = chrono::steady_clock::now(),
                .utc = chrono::time_point_cast<chrono::nanoseconds>(chrono::system_clock::now())};
    // While the local time is unknown `local` stays empty, and schedule_timers then leaves
    // everything unchanged.
    if (const auto local = clock.now_local_if_known()) {
        // sys_days serves only to count the days since 1970; the sum is still local time, not UTC.
        const chrono::sys_days day{chrono::year(local->year) / chrono::month(local->month) / chrono::day(local->day)};
        now.local = LocalTime(chrono::nanoseconds(day.time_since_epoch() + chrono::hours(local->hour) +
                                                  chrono::minutes(local->minute) + chrono::seconds(local->second)));
    }
    return now;
}

ResolveLocal clock_resolver() {
    // Captures nothing and fetches the process's clock on each call, so the function can be kept
    // and copied freely.
    return [](const LocalKey& key) { return platform::clock::local_clock().resolve_local(key); };
}

}  // namespace harvel::app::wake
