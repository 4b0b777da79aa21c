// Queue schedules on a clock the test sets: start times crossed between two
// ticks, midnight and the new day's weekday or date, the first tick firing
// nothing, daily stops, and the local times of a zone across its
// daylight-saving jumps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "platform/clock/time_zone.h"

namespace harvel::app {
namespace {

using namespace std::chrono;
using test::ManualClock;

// Local seconds of a date and time, as the clock gives them.
std::int64_t local_at(year_month_day date, int hour, int minute, int second = 0) {
    return duration_cast<seconds>(sys_days{date}.time_since_epoch()).count() + hour * 3600 + minute * 60 + second;
}

constexpr year_month_day saturday = 2026y / March / 7;
constexpr year_month_day sunday = 2026y / March / 8;

std::array<bool, model::days_in_week> only(unsigned weekday) {
    std::array<bool, model::days_in_week> days{};
    days.at(weekday) = true;
    return days;
}

class SchedulesTest : public test::AppRig {
protected:
    // A queue whose one member the user holds: it stays running once started.
    std::unique_ptr<App> held_queue_app(const model::Schedule& schedule, bool running) {
        auto app = make_app({}, clock);
        model::Item& held = add_row(*app, "/file.bin", "held.bin");
        held.status = model::Status::Stopped;
        app->stopped_by_hand.insert(held.id);
        app->queues.front().items = {held.id};
        app->queues.front().schedule = schedule;
        app->queues.front().running = running;
        return app;
    }
    // Whether the queue runs after each tick.
    std::vector<bool> run_ticks(App& app, const std::vector<std::int64_t>& ticks) {
        std::vector<bool> running;
        for (std::int64_t at : ticks) {
            clock->set_local(at);
            app.run_schedules();
            running.push_back(app.queues.front().running);
        }
        return running;
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(SchedulesTest, StartsAndStopsFireWhenTheirTimePassesBetweenTwoTicks) {
    struct Case {
        std::string name;
        std::function<void(model::Schedule&)> set;
        bool running_before;
        std::vector<std::int64_t> ticks;
        std::vector<bool> running;
    };
    const Case cases[] = {
        {"23:59 crossed into a new day counts the new weekday",
         [](model::Schedule& s) { s.start_at = model::TimeOfDay{23, 59, 0}, s.days = only(0); },
         false,
         {local_at(saturday, 23, 58, 50), local_at(sunday, 0, 0, 5)},
         {false, true}},
        {"the old day's weekday does not count",
         [](model::Schedule& s) { s.start_at = model::TimeOfDay{23, 59, 0}, s.days = only(6); },
         false,
         {local_at(saturday, 23, 58, 50), local_at(sunday, 0, 0, 5)},
         {false, false}},
        {"the first tick at the time fires nothing; the next day's crossing does",
         [](model::Schedule& s) { s.start_at = model::TimeOfDay{12, 0, 0}; },
         false,
         {local_at(saturday, 12, 0), local_at(saturday, 12, 0, 30), local_at(sunday, 11, 59),
          local_at(sunday, 12, 0, 1)},
         {false, false, false, true}},
        {"once fires on its date only",
         [](model::Schedule& s) {
             s.start_at = model::TimeOfDay{8, 0, 0};
             s.once = model::OnceDate{2026, 3, 8};
         },
         false,
         {local_at(saturday, 7, 59), local_at(saturday, 8, 1), local_at(sunday, 7, 59), local_at(sunday, 8, 1)},
         {false, false, false, true}},
        {"a stop applies every day, after midnight too",
         [](model::Schedule& s) { s.stop_at = model::TimeOfDay{6, 0, 0}, s.days = {}; },
         true,
         {local_at(saturday, 23, 0), local_at(sunday, 6, 30)},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Schedule schedule;
        c.set(schedule);
        auto app = held_queue_app(schedule, c.running_before);
        EXPECT_EQ(run_ticks(*app, c.ticks), c.running);
    }
}

// The zone's local seconds at a UTC instant, as the system clock adds them.
std::int64_t local_in_zone(sys_seconds utc) {
    const std::int64_t unix = utc.time_since_epoch().count();
    return unix + platform::clock::system_offset_at(unix);
}

// The process's zone for one test, put back after it.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) {
        const char* before = std::getenv("TZ");
        if (before) kept_ = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneForTest() {
        if (kept_) {
            ::setenv("TZ", kept_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<std::string> kept_;
};

TEST_F(SchedulesTest, DaylightSavingJumpsNeitherSkipNorRepeatAStart) {
    const ZoneForTest berlin("Europe/Berlin");
    struct Case {
        std::string name;
        model::TimeOfDay start;
        sys_seconds first;
        sys_seconds second;
        bool fires;
    };
    // Spring forward: 02:00 local is 03:00 at 01:00 UTC on 29 March;
    // fall back: 03:00 local is 02:00 at 01:00 UTC on 25 October.
    const sys_seconds spring = sys_days{2026y / March / 29} + 1h;
    const sys_seconds autumn = sys_days{2026y / October / 25} + 1h;
    const Case cases[] = {
        {"a start in the skipped hour", {2, 30, 0}, spring - 10s, spring + 10s, true},
        {"a start at the hour after the gap", {3, 0, 0}, spring - 10s, spring + 10s, true},
        {"a start later that day", {4, 0, 0}, spring - 10s, spring + 10s, false},
        {"a start that passed before the clock went back", {1, 0, 0}, autumn - 10s, autumn + 10s, false},
        {"a start in the hour lived twice", {2, 30, 0}, autumn - 10s, autumn + 10s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Schedule schedule;
        schedule.start_at = c.start;
        auto app = held_queue_app(schedule, false);
        EXPECT_EQ(run_ticks(*app, {local_in_zone(c.first), local_in_zone(c.second)}),
                  (std::vector<bool>{false, c.fires}));
    }
}

TEST_F(SchedulesTest, AStartInTheRepeatedAutumnHourFiresOnceThatDate) {
    const ZoneForTest berlin("Europe/Berlin");
    // An empty queue ends as soon as it starts: each start runs its
    // completion once, so the count of ends is the count of starts.
    auto app = make_app({}, clock);
    app->queues.front().items.clear();
    app->queues.front().schedule.start_at = model::TimeOfDay{2, 30, 0};
    const test::LogLines lines;
    // A tick a minute from 01:00 to 05:00 local summer time on the last
    // Sunday of October, which shows 02:00 to 03:00 twice.
    const sys_seconds from = sys_days{2026y / October / 24} + 23h;
    for (sys_seconds at = from; at <= from + 4h; at += 1min) {
        clock->set_local(local_in_zone(at));
        app->run_schedules();
    }
    EXPECT_EQ(lines.count("queue \"Main download queue\": started at its time"), 1u);
    EXPECT_EQ(lines.count("queue \"Main download queue\": done"), 1u);
    EXPECT_FALSE(app->queues.front().running);

    // The next day's 02:30 starts it again.
    for (sys_seconds at = from + 24h; at <= from + 28h; at += 1min) {
        clock->set_local(local_in_zone(at));
        app->run_schedules();
    }
    EXPECT_EQ(lines.count("queue \"Main download queue\": done"), 2u);
}

}  // namespace
}  // namespace harvel::app
