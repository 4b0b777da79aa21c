// The best single speed and the download's peak (sampled only while the disk
// keeps up), and the verdict: under a quarter, with over 2 s still to go.

#include "engine/transfer/speed_checks.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "engine/download.h"
#include "engine/request/download_context.h"
#include "engine/transfer/write_queue.h"

namespace harvel::engine {

namespace {

using Clock = std::chrono::steady_clock;

// A connection must have moved this much before its speed says anything.
constexpr std::uint64_t speed_sample_bytes = 262'144;
constexpr auto speed_sample_time = std::chrono::milliseconds(100);
constexpr auto peak_sample_every = std::chrono::seconds(1);
// Slower than a quarter of the reference, with more than this left to do
// at its own speed.
constexpr std::uint64_t slow_factor = 4;
constexpr double slow_remaining_seconds = 2.0;
constexpr std::uint64_t speed_ceiling = std::uint64_t{1} << 62;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

std::uint64_t saturating_rate(double bytes, double secs) {
    if (secs <= 0) return std::numeric_limits<std::uint64_t>::max();
    const double rate = bytes / secs;
    if (rate >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rate);
}

void raise_best_speed(DownloadShared& shared, std::uint64_t speed) {
    std::uint64_t best = shared.best_speed.load();
    while (speed > best && !shared.best_speed.compare_exchange_weak(best, speed)) {
    }
}

std::optional<Clock::time_point> disk_slow_at(DownloadShared& shared) {
    std::lock_guard lock(shared.disk_slow_mutex);
    return shared.disk_slow_at;
}

bool first_bytes_cap_in_force(const DownloadOptions& options) {
    return options.first_bytes && *options.first_bytes != 0 && !options.body;
}

bool any_speed_limit(DownloadContext& context) {
    if (context.shared->limiter.rate()) return true;
    return context.options.global_limiter && context.options.global_limiter->rate();
}

}  // namespace

std::optional<std::uint64_t> request_end(DownloadContext& context, WorkerId worker,
                                         std::uint64_t start) {
    const auto remaining = context.shared->planner.remaining_in_segment(worker, start);
    if (!remaining) return std::nullopt;
    std::uint64_t end = start + *remaining;
    if (first_bytes_cap_in_force(context.options) && !context.ftp_target) {
        const std::uint64_t cap = *context.options.first_bytes;
        const std::uint64_t capped = start > std::numeric_limits<std::uint64_t>::max() - cap
                                         ? std::numeric_limits<std::uint64_t>::max()
                                         : start + cap;
        end = std::min(end, capped);
    }
    return end;
}

void note_speed(DownloadContext& context, const ConnectionStats& stats, Clock::time_point now) {
    DownloadShared& shared = *context.shared;
    const auto running = now - stats.started;
    if (stats.bytes >= speed_sample_bytes && running >= speed_sample_time)
        raise_best_speed(shared,
                         saturating_rate(static_cast<double>(stats.bytes), seconds(running)));

    const std::uint64_t received = shared.received.load();
    const auto slow_at = disk_slow_at(shared);

    std::lock_guard lock(shared.speed_sample_mutex);
    auto& sample = shared.speed_sample;
    if (sample.sampled_at && now - *sample.sampled_at < peak_sample_every) return;
    if (sample.sampled_at) {
        const auto span = now - *sample.sampled_at;
        // A sample is kept only when the disk was fine from a second before
        // it began: a stalled disk holds the network back and would lower
        // the peak, a disk catching up would raise it.
        const bool disk_fine = !slow_at || now - *slow_at >= span + peak_sample_every;
        if (disk_fine) {
            const std::uint64_t moved =
                received > sample.sampled_received ? received - sample.sampled_received : 0;
            sample.peak =
                std::max(sample.peak, saturating_rate(static_cast<double>(moved), seconds(span)));
        }
    }
    sample.sampled_at = now;
    sample.sampled_received = received;
}

SpeedVerdict judge_speed(DownloadContext& context, WorkerId worker, const ConnectionStats& stats,
                         std::uint64_t position, Clock::time_point now) {
    SpeedVerdict verdict;
    const auto active = stats.active(now);
    if (active <= Clock::duration::zero()) return verdict;

    // The figures come first, so that a connection kept by one of the rules
    // below, or not judged yet, can still be told to be much slower.
    DownloadShared& shared = *context.shared;
    verdict.speed = saturating_rate(static_cast<double>(stats.bytes), seconds(active));
    std::uint64_t peak = 0;
    {
        std::lock_guard lock(shared.speed_sample_mutex);
        peak = shared.speed_sample.peak;
    }
    const auto [remaining, active_rows] = shared.planner.remaining_and_active(worker, position);
    verdict.remaining = remaining;
    verdict.reference = shared.best_speed.load();
    if (peak != 0)
        verdict.reference =
            std::min(verdict.reference, peak / std::max<std::uint64_t>(active_rows, 1));
    verdict.seconds_left = static_cast<double>(remaining) /
                           static_cast<double>(std::max<std::uint64_t>(verdict.speed, 1));

    verdict.below_quarter =
        verdict.speed < speed_ceiling && slow_factor * verdict.speed < verdict.reference;
    if (active < slow_judging_grace) return verdict;
    verdict.call = SpeedCall::Fast;
    if (!verdict.below_quarter) return verdict;
    if (any_speed_limit(context)) {
        verdict.call = SpeedCall::SpeedLimit;
    } else if (!context.options.drop_slow_connections) {
        verdict.call = SpeedCall::NotDropping;
    } else if (first_bytes_cap_in_force(context.options)) {
        verdict.call = SpeedCall::Capped;
    } else if (const auto slow_at = disk_slow_at(shared);
               slow_at && now - *slow_at < slow_judging_grace) {
        verdict.call = SpeedCall::DiskSlow;
        verdict.since_disk_slow = now - *slow_at;
    } else if (verdict.seconds_left <= slow_remaining_seconds) {
        verdict.call = SpeedCall::NearlyDone;
    } else {
        verdict.call = SpeedCall::Slow;
    }
    return verdict;
}

}  // namespace harvel::engine
