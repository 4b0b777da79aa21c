// When a connection is much slower than the rest and is dropped: request
// ends under the first-bytes cap, best and peak speeds, a slow disk excused.

#include "engine/transfer/speed_checks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"
#include "engine/transfer/write_queue.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t MiB = 1'048'576;
// Any fixed instant will do: every check takes `now` from the caller.
const auto T = std::chrono::steady_clock::time_point(std::chrono::hours(1000));

// Two rows: worker 0 on [0, 50 MiB), worker 1 on [50 MiB, 100 MiB), both
// receiving.
std::shared_ptr<DownloadContext> two_connections(asio::io_context& io) {
    auto context = new_context(io, 100 * MiB, nullptr);
    auto& planner = context->shared->planner;
    planner.install(Planner(100 * MiB, 12'288));
    std::optional<std::uint64_t> none;
    planner.assign_first();
    planner.assign_next(1, none);
    // The first 1000 bytes make both rows count as receiving. Worker 1 therefore continues at 50
    // MiB + 1000, the position the later tests start from.
    planner.accept_received(0, 0, 1000, false);
    planner.accept_received(1, 50 * MiB, 1000, false);
    return context;
}

}  // namespace

TEST(SpeedChecks, RequestEndIsTheRowEndUnderTheFirstBytesCap) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> first_bytes;
        bool body;
        WorkerId worker;
        std::optional<std::uint64_t> end;
    };
    // All requests start at 10 MiB, and the cap counts from there: 10 + 1 gives 11 MiB. A cap of
    // 100 MiB would end at 110 MiB and is cut to the row's end at 50 MiB. Zero means no cap, and a
    // request with a body ignores the cap altogether. Worker 7 was never given a row, so it has no
    // end.
    const Case cases[] = {
        {"no cap", {}, false, 0, 50 * MiB},
        {"cap", MiB, false, 0, 11 * MiB},
        {"cap beyond the row", 100 * MiB, false, 0, 50 * MiB},
        {"cap of 0", 0, false, 0, 50 * MiB},
        {"cap with a request body", MiB, true, 0, 50 * MiB},
        {"no row", {}, false, 7, std::nullopt},
    };
    asio::io_context io;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto context = two_connections(io);
        context->options.first_bytes = test.first_bytes;
        if (test.body) context->options.body = std::vector<std::uint8_t>{'x'};
        EXPECT_EQ(request_end(*context, test.worker, 10 * MiB), test.end);
    }
}

TEST(SpeedChecks, BestSpeedRisesOnlyOnEnoughData) {
    struct Case {
        std::uint64_t bytes;
        std::chrono::milliseconds running;
        std::uint64_t best;
    };
    // Speed is bytes over running time: 262,144 bytes in 500 ms make 524,288 a second. That amount
    // is also the least that counts, as one byte fewer leaves the best speed at 0 even over a full
    // second.
    const Case cases[] = {
        {MiB, 1000ms, MiB},
        {262'144, 500ms, 524'288},
        {262'143, 1000ms, 0},  // too little data
        {MiB, 99ms, 0},        // too short a time
        {4 * MiB, 2000ms, 2 * MiB},
    };
    asio::io_context io;
    for (const Case& test : cases) {
        auto context = two_connections(io);
        note_speed(*context, ConnectionStats{test.bytes, T, {}}, T + test.running);
        EXPECT_EQ(context->shared->best_speed.load(), test.best) << test.bytes;
    }
    auto context = two_connections(io);
    // The measurement below is 1 MiB/s, a valid one, and must still not replace a higher best
    // speed.
    context->shared->best_speed = 5 * MiB;
    note_speed(*context, ConnectionStats{MiB, T, {}}, T + 1s);
    EXPECT_EQ(context->shared->best_speed.load(), 5 * MiB);  // never lowered
}

TEST(SpeedChecks, PeakSamplesSkipSlowDiskMoments) {
    struct Step {
        const char* name;
        std::chrono::milliseconds at;
        std::uint64_t received;
        std::optional<std::chrono::milliseconds> disk_slow_at;
        std::uint64_t peak;
    };
    // The steps run in order on one context, each measured from the sample before it. From 0 s to
    // 1 s come 2,000,000 bytes, which sets the peak. The next second brings 10,000,000, but the
    // disk was slow within it, so the burst is not taken as network speed. The last step brings
    // 8,000,000 bytes in 2 s, hence 4,000,000.
    const Step steps[] = {
        {"first sample", 0ms, 0, {}, 0},
        {"within a second", 500ms, 2'000'000, {}, 0},
        {"a second on", 1000ms, 2'000'000, {}, 2'000'000},
        {"disk slow during the sample", 2000ms, 12'000'000, 1500ms, 2'000'000},
        {"disk slow less than a second before the sample", 5000ms, 13'000'000, 1500ms, 2'000'000},
        {"disk fine again", 7000ms, 21'000'000, 1500ms, 4'000'000},
    };
    asio::io_context io;
    auto context = two_connections(io);
    auto& shared = *context->shared;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        shared.received = step.received;
        if (step.disk_slow_at) shared.disk_slow_at = T + *step.disk_slow_at;
        // No bytes on the connection itself: the peak is taken from what the whole download has
        // received.
        note_speed(*context, ConnectionStats{0, T, {}}, T + step.at);
        EXPECT_EQ(shared.speed_sample.peak, step.peak);
        // A sample skipped for the disk still moves the sampling time on. Otherwise its bytes
        // would be counted into the next one. Only the step at 500 ms, too early for a sample,
        // leaves the time alone.
        EXPECT_EQ(shared.speed_sample.sampled_at, step.at == 500ms ? T : T + step.at);
    }
}

TEST(SpeedChecks, OnlyAMuchSlowerConnectionIsDropped) {
    using Change = std::function<void(DownloadContext&, ConnectionStats&, std::uint64_t&)>;
    struct Case {
        const char* name;
        Change change;
        SpeedCall call;  // dropped only when Slow
    };
    // Worker 1 has run 4 s at 100,000 bytes/s against a best of 1,000,000,
    // with most of its 50 MiB row left.
    const Case cases[] = {
        {"a quarter of the best speed or less", [](auto&, auto&, auto&) {}, SpeedCall::Slow},
        {"own speed limit", [](auto& c, auto&, auto&) { c.shared->limiter.set_rate(10 * MiB); },
         SpeedCall::SpeedLimit},
        {"global speed limit",
         [](auto& c, auto&, auto&) {
             // This limiter is shared between downloads and sits in the options, while the
             // download's own one sits in `shared`; either is enough to excuse a slow connection.
             c.options.global_limiter = std::make_shared<Limiter>(10 * MiB);
         },
         SpeedCall::SpeedLimit},
        {"dropping switched off",
         [](auto& c, auto&, auto&) { c.options.drop_slow_connections = false; }, SpeedCall::NotDropping},
        {"first bytes cap in force", [](auto& c, auto&, auto&) { c.options.first_bytes = MiB; },
         SpeedCall::Capped},
        {"first bytes cap with a body",
         [](auto& c, auto&, auto&) {
             // A request with a body ignores the cap, as in `request_end`, so the cap cannot
             // excuse this connection.
             c.options.first_bytes = MiB;
             c.options.body = std::vector<std::uint8_t>{'x'};
         },
         SpeedCall::Slow},
        {"disk slow 1.9 s ago",
         [](auto& c, auto&, auto&) { c.shared->disk_slow_at = T + 4s - 1900ms; }, SpeedCall::DiskSlow},
        {"disk slow 2 s ago", [](auto& c, auto&, auto&) { c.shared->disk_slow_at = T + 2s; }, SpeedCall::Slow},
        {"active under 2 s",
         [](auto&, auto& s, auto&) {
             // Active for 1.9 s at the time of judging. The bytes are cut to match, so the speed
             // stays at 100,000 and only the short time differs.
             s.started = T + 2100ms;
             s.bytes = 190'000;
         },
         SpeedCall::TooEarly},
        {"disk waits do not count as activity", [](auto&, auto& s, auto&) { s.excluded = 2500ms; },
         SpeedCall::TooEarly},
        {"exactly a quarter", [](auto&, auto& s, auto&) { s.bytes = 1'000'000; }, SpeedCall::Fast},
        {"just under a quarter", [](auto&, auto& s, auto&) { s.bytes = 999'996; }, SpeedCall::Slow},
        {"under 2 s of its row left", [](auto&, auto&, auto& p) { p = 100 * MiB - 150'000; },
         SpeedCall::NearlyDone},
        {"the download-wide peak lowers the reference",
         [](auto& c, auto&, auto&) { c.shared->speed_sample.peak = 600'000; }, SpeedCall::Fast},
        {"a higher peak leaves the best speed",
         [](auto& c, auto&, auto&) { c.shared->speed_sample.peak = 1'600'000; }, SpeedCall::Slow},
    };
    asio::io_context io;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto context = two_connections(io);
        context->shared->best_speed = 1'000'000;
        // Judged at 4 s, this is 100,000 bytes/s against a bar of 250,000, a quarter of the best.
        // The bar itself still counts as fast: 1,000,000 bytes make exactly 250,000 and pass,
        // 999,996 make 249,999 and fail. For the peak of 600,000 to turn the verdict to fast, the
        // reference has to come down to 400,000 or less.
        ConnectionStats stats{400'000, T, {}};
        std::uint64_t position = 50 * MiB + 1000;
        // Each case alters one condition of a connection that would otherwise be dropped, so the
        // verdict can be traced to that condition.
        test.change(*context, stats, position);
        const SpeedVerdict verdict = judge_speed(*context, 1, stats, position, T + 4s);
        EXPECT_EQ(verdict.call, test.call);
        EXPECT_EQ(verdict.drop(), test.call == SpeedCall::Slow);
    }
}

namespace {
// Time for the slow disk test, moved on by hand. It is atomic because the write hook that advances
// it need not run on the thread that reads it.
std::atomic<std::int64_t> clock_ns{T.time_since_epoch().count()};
// A plain function, so that its address can be given to the write queue as its clock.
std::chrono::steady_clock::time_point test_clock() {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(clock_ns.load()));
}
}  // namespace

TEST(SpeedChecks, ASlowDiskDoesNotMakeAConnectionLookSlow) {
    Runtime runtime;
    TempFolder folder;
    auto context = two_connections(runtime.io());
    context->part_file = open_part(folder.path() / "p");
    context->shared->best_speed = 1'000'000;
    // Each write takes the disk 3 s.
    context->part_file->set_write_hook([](std::uint64_t, std::uint64_t) {
        // Moves the clock instead of sleeping, so the test takes no real time and the waits come
        // out exact.
        clock_ns += std::chrono::steady_clock::duration(3s).count();
    });
    const auto started = test_clock();
    ConnectionStats stats{0, started, {}};
    WriteQueue queue(context->shared, context->part_file, 1, 50 * MiB, 8, &test_clock);
    for (int i = 0; i < 2; ++i) {
        context->shared->planner.accept_received(1, 50 * MiB + 1000 + i * 100'000, 100'000, false);
        queue.push(pattern(0, 100'000));
        stats.bytes += 100'000;
        // Flushing in each round makes the two pushes two separate writes of 3 s. Written
        // together, they would take the disk's time only once and `excluded` would not reach 6 s.
        ASSERT_TRUE(runtime.run(queue.flush(stats)));
    }
    // 200 kB in 6 s looks far too slow, but all of it was the disk's time.
    EXPECT_EQ(stats.excluded, 6s);
    EXPECT_FALSE(judge_speed(*context, 1, stats, 50 * MiB + 201'000, test_clock()).drop());
    // Once the disk has been fine for 2 s and the network alone is slow:
    EXPECT_TRUE(judge_speed(*context, 1, stats, 50 * MiB + 201'000, test_clock() + 5s).drop());
}
