/*
 * Divides the global speed limit between torrents and the other downloads. share_speed_limit
 * measures and smooths both speeds, has share_limit split the limit and next_torrent_limit hold
 * back quick raises, then hands the other part to `limiter`. The smoothed speeds, byte counts and
 * time of the last call live in `speed_share`, so each call builds on the one before.
 */
#include "app/queues/speed_share.h"

#include <algorithm>
#include <cmath>

#include "app/core/app.h"

namespace harvel::app {
namespace {

constexpr double unused_share = 0.85;
constexpr std::uint64_t least_share = 1024;
constexpr std::uint64_t rounding_parts = 8;
constexpr double smoothing_seconds = 2.0;
constexpr std::chrono::seconds raise_after{2};
constexpr std::uint64_t bytes_per_kb = 1024;
// The user counts as using the computer until this long after the last input.
constexpr std::uint64_t active_input_age = 60;

}  // namespace

std::uint64_t App::torrent_bytes_since(std::map<std::uint64_t, std::uint64_t>& seen) const {
    std::map<std::uint64_t, std::uint64_t> now_seen;
    std::uint64_t grown = 0;
    running_rows_.each(items, [&](const model::Item& item) {
        if (!item.torrent) return;
        // A row seen for the first time only sets its mark, so bytes from before aren't taken for
        // speed; rows that no longer run drop out with the old map.
        const auto before = seen.find(item.id);
        if (before != seen.end() && item.downloaded > before->second) grown += item.downloaded - before->second;
        now_seen[item.id] = item.downloaded;
    });
    seen = std::move(now_seen);
    return grown;
}

LimitShares share_limit(std::uint64_t limit, double torrent_speed, double other_speed) {
    const std::uint64_t half = limit / 2;
    const double quiet = unused_share * static_cast<double>(half);
    const auto rest_after = [&](double speed) {
        const double left = static_cast<double>(limit) - speed;
        return std::max<std::uint64_t>(half, left > 0 ? static_cast<std::uint64_t>(left) : 0);
    };
    // At a limit of 1,000,000 the half is 500,000 and a side under 425,000 is quiet. With the
    // others at 200,000, torrents get 800,000, rounded down below to 750,000.
    std::uint64_t torrent = other_speed < quiet ? rest_after(other_speed) : half;
    torrent = std::max(torrent, least_share);
    const std::uint64_t step = std::max<std::uint64_t>(limit / rounding_parts, 1);
    // Whole eighths of the limit keep small changes in speed from changing the rate; the floor is
    // applied again because rounding can go below it.
    torrent = std::max(torrent / step * step, least_share);
    std::uint64_t other = torrent_speed < quiet ? rest_after(torrent_speed) : half;
    other = std::max(other, least_share);
    return {torrent, other};
}

double smoothed_speed(double previous, double bytes, double elapsed) {
    if (elapsed <= 0) return previous;
    // After 2 s the result has moved about 63% of the way to the new speed.
    const double weight = 1.0 - std::exp(-elapsed / smoothing_seconds);
    return previous + (bytes / elapsed - previous) * weight;
}

TorrentLimit next_torrent_limit(const TorrentLimit& current, bool on, std::uint64_t rate,
                                std::chrono::steady_clock::time_point now) {
    if (on == current.on && (!on || rate == current.rate)) return current;
    // Switching and lowering act at once; a raise waits until more than 2 s after the last change.
    if (on != current.on || rate < current.rate || now - current.changed > raise_after) return {on, rate, now};
    return current;
}

// Without a display nothing tells the age of the last input: "cannot
// tell" counts as in use, so a limit meant for busy times stays on.
bool App::user_is_active() const {
    const std::optional<std::uint64_t> age = input_age ? input_age() : std::nullopt;
    return !age || *age < active_input_age;
}

void App::share_speed_limit() {
    const Instant now = clock->now();
    SpeedShareState& share = speed_share;
    const bool limited = settings.global_limit_on && (!settings.global_only_active || user_is_active());
    // A limit of 0 KB counts as 1 KB.
    const std::optional<std::uint64_t> limit =
        limited ? std::optional(std::max<std::uint64_t>(settings.global_limit_kb, 1) * bytes_per_kb) : std::nullopt;
    const double elapsed = share.updated ? std::chrono::duration<double>(now - *share.updated).count() : 0;
    share.torrent_speed = smoothed_speed(share.torrent_speed, static_cast<double>(torrent_bytes_since(share.torrent_seen)),
                                         elapsed);
    bool engine_running = false;
    running_rows_.each(items, [&engine_running](const model::Item& item) {
        engine_running = engine_running || (!item.torrent && !item.video && !item.gallery);
    });
    // Without such a download the speed falls to 0 at once instead of fading, which frees its part
    // for the torrents.
    share.other_speed = engine_running ? smoothed_speed(share.other_speed, static_cast<double>(share.other_bytes), elapsed)
                                       : 0;
    share.other_bytes = 0;
    if (elapsed > 0 || !share.updated) share.updated = now;

    const LimitShares shares = limit ? share_limit(*limit, share.torrent_speed, share.other_speed) : LimitShares{};
    share.torrent_limit = next_torrent_limit(share.torrent_limit, limit.has_value(), shares.torrent, now);
    const std::optional<std::uint64_t> other = limit ? std::optional(shares.other) : std::nullopt;
    if (limiter->rate() != other) limiter->set_rate(other);
}

}  // namespace harvel::app
