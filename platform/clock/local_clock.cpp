// Readers take one atomic load and an addition; the cache's lock is held
// only to look up, insert or empty, never while the zone is asked.

#include "platform/clock/local_clock.h"

#include <pthread.h>

#include <string>
#include <system_error>
#include <thread>

#include "logging/logger.h"
#include "platform/clock/detail/clock_requests.h"

namespace harvel::platform::clock {
namespace {

using namespace std::chrono;

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t minutes_per_hour = 60;
constexpr milliseconds minute_length{60'000};

// The first and last instants whose date has a year of the calendar.
constexpr std::int64_t first_second =
    sys_seconds{sys_days{year::min() / January / 1}}.time_since_epoch().count();
constexpr std::int64_t last_second =
    sys_seconds{sys_days{year::max() / December / 31}}.time_since_epoch().count() + seconds_per_day - 1;

std::int64_t floor_div(std::int64_t value, std::int64_t by) {
    return value / by - (value % by != 0 && (value < 0) != (by < 0) ? 1 : 0);
}

std::optional<LocalDateTime> civil(std::int64_t local_seconds) {
    if (local_seconds < first_second || local_seconds > last_second) return std::nullopt;
    const std::int64_t days = floor_div(local_seconds, seconds_per_day);
    const std::int64_t in_day = local_seconds - days * seconds_per_day;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return LocalDateTime{
        .year = static_cast<int>(date.year()),
        .month = static_cast<std::uint8_t>(static_cast<unsigned>(date.month())),
        .day = static_cast<std::uint8_t>(static_cast<unsigned>(date.day())),
        .hour = static_cast<std::uint8_t>(in_day / 3600),
        .minute = static_cast<std::uint8_t>(in_day / 60 % 60),
        .second = static_cast<std::uint8_t>(in_day % 60),
    };
}

std::int64_t unix_seconds_of(system_clock::time_point now) {
    return floor<seconds>(now).time_since_epoch().count();
}

}  // namespace

std::int64_t minute_of(system_clock::time_point now) {
    return floor<minutes>(now).time_since_epoch().count();
}

milliseconds wait_for_next_minute(system_clock::time_point now) {
    const auto into_minute = floor<milliseconds>(now) - floor<minutes>(now);
    return minute_length + past_the_minute - std::min<milliseconds>(into_minute, minute_length);
}

LocalClock::LocalClock(TimeSource now)
    : now_(std::move(now)), requests_(std::make_shared<detail::ClockRequests>()) {}

std::shared_ptr<LocalClock> LocalClock::create(TimeSource now) {
    return std::shared_ptr<LocalClock>(new LocalClock(std::move(now)));
}

LocalClock::~LocalClock() { requests_->close(); }

void LocalClock::nudge_when_stale(std::int64_t current_minute) {
    if (minute_.load() >= current_minute) return;
    if (nudged_.exchange(true)) return;
    requests_->send(std::nullopt);
}

std::int32_t LocalClock::offset() {
    nudge_when_stale(minute_of(now_()));
    const std::int32_t stored = offset_.load();
    return stored < -largest_offset || stored > largest_offset ? 0 : stored;
}

std::optional<LocalDateTime> LocalClock::from_unix_local(std::int64_t unix_seconds) {
    const std::int64_t shift = offset();
    if (unix_seconds > last_second - shift || unix_seconds < first_second - shift) return std::nullopt;
    return civil(unix_seconds + shift);
}

LocalDateTime LocalClock::now_local() {
    const auto now = now_();
    return from_unix_local(unix_seconds_of(now)).value_or(LocalDateTime{});
}

std::optional<LocalDateTime> LocalClock::now_local_if_known() {
    if (minute_.load() == never) return std::nullopt;
    return now_local();
}

std::optional<Resolution> LocalClock::resolve_local(const LocalKey& local) {
    {
        std::lock_guard lock(cache_mutex_);
        if (const auto found = cache_.find(local); found != cache_.end()) return found->second;
        if (cache_.size() >= cache_limit) cache_.clear();
        cache_.emplace(local, std::nullopt);
    }
    requests_->send(local);
    return std::nullopt;
}

void LocalClock::handle_minute(std::int64_t minute, std::int64_t unix_seconds,
                               const TimeZoneServices& zone) {
    if (minute == minute_.load()) return;
    const std::int32_t old_offset = offset_.exchange(zone.offset_at(unix_seconds));
    if (old_offset != offset_.load() || floor_div(minute, minutes_per_hour) * minutes_per_hour == minute) {
        std::lock_guard lock(cache_mutex_);
        cache_.clear();
    }
    minute_.store(minute);
    nudged_.store(false);
}

void LocalClock::store_resolution(const LocalKey& local, const Resolution& resolution) {
    std::lock_guard lock(cache_mutex_);
    cache_[local] = resolution;
}

void run(std::shared_ptr<detail::ClockRequests> requests, std::weak_ptr<LocalClock> record,
         TimeZoneServices zone, TimeSource now) {
    using What = detail::ClockRequests::Received::What;
    for (;;) {
        const auto at = now();
        {
            const auto clock = record.lock();
            if (!clock) return;
            clock->handle_minute(minute_of(at), unix_seconds_of(at), zone);
        }
        const auto received = requests->wait_for(wait_for_next_minute(at));
        if (received.what == What::Closed) return;
        if (received.what == What::Request && received.request) {
            const Resolution answer = zone.resolve(*received.request);
            const auto clock = record.lock();
            if (!clock) return;
            clock->store_resolution(*received.request, answer);
        }
    }
}

void start_clock_thread(std::function<void()> body) {
    std::thread([body = std::move(body)] {
        pthread_setname_np(pthread_self(), "qrv-clock");
        body();
    }).detach();
}

std::shared_ptr<LocalClock> start(TimeZoneServices zone, TimeSource now, const ThreadStarter& starter) {
    auto clock = LocalClock::create(now);
    try {
        starter([requests = clock->requests(), record = std::weak_ptr(clock), zone = std::move(zone),
                 now = std::move(now)] { run(requests, record, zone, now); });
    } catch (const std::system_error& error) {
        logging::logger("harvel::clock")
            ->warn("clock: no thread for the local time ({}); UTC shown", error.code().message());
    }
    return clock;
}

LocalClock& local_clock() {
    // Never freed: threads still read it while the process ends.
    static const auto* const clock = new std::shared_ptr<LocalClock>(
        start(TimeZoneServices::system(), [] { return system_clock::now(); }));
    return **clock;
}

}  // namespace harvel::platform::clock
