// One connection filling one job of a real part file from the loopback
// server: the asked range written byte-exact after its overlap is checked,
// and the answers that must end a job instead (a cut body, the whole file
// instead of the range, a wrong range, a changed file, a slow connection),
// while a stalled disk never passes for a slow connection. On a clock the
// test moves, a much slower connection is judged at exactly 2.0 s of its
// job, whether its data comes in bursts or not at all, and kept where the
// rules keep it, the log saying which.
#include "engine/transfer/segment_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "engine/tests/rig/disk.h"
#include "engine/tests/rig/engine_log_lines.h"
#include "engine/tests/rig/hand_clock.h"
#include "engine/tests/rig/request_step.h"
#include "testing/generated_body.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using harvel::testing::generated_bytes;
using BadRange = DownloadError::BadRange;
using FileChanged = DownloadError::FileChanged;
using HttpStatus = DownloadError::HttpStatus;
using MissingPart = DownloadError::MissingPart;
using Network = DownloadError::Network;
using NoRanges = DownloadError::NoRanges;
using ServerBusy = DownloadError::ServerBusy;
using ShortSegment = DownloadError::ShortSegment;
using WebPage = DownloadError::WebPage;

constexpr std::uint64_t seed = 3;
constexpr std::uint64_t file_size = 300'000;
constexpr std::uint64_t job_from = 1000;
constexpr std::uint64_t job_overlap = 64;

Chunk bytes_of(const std::string& text) { return Chunk(text.begin(), text.end()); }

template <typename Kind>
std::uint8_t kind_of() {
    return DownloadError(Kind{}).kind();
}

Validators saved_etag(std::string etag) { return Validators{etag, "127.0.0.1", std::nullopt}; }
Validators saved_date(std::string date) { return Validators{std::nullopt, std::nullopt, date}; }

class SegmentWorker : public ::testing::Test {
protected:
    SegmentWorker() {
        server->put("/file.bin", Body::generated(seed, file_size));
        server->put("/big.bin", Body::generated(seed, big_size));
        // Served as the whole file once the site replaced it by a page.
        server->put("/page.bin", Body::bytes("<!doctype html><title>Moved</title>"));
    }

    // A download whose one row belongs to worker 0, with the bytes before
    // `from` already on disk as `prefix_seed` has them.
    std::shared_ptr<DownloadContext> download(const std::string& target, std::uint64_t size,
                                              std::uint64_t prefix_seed = seed) {
        auto file = test::open_part(folder.path() / "file.bin.qrv.part");
        EXPECT_TRUE(file->set_len(size));
        EXPECT_TRUE(file->write_all_at(0, bytes_of(generated_bytes(prefix_seed, 0, job_from))));
        auto context = test::new_context(runtime.io(), size, file);
        context->plain_client.emplace(test::step_client(), std::make_shared<ServerInfo>());
        context->current_request.final_url = test::url_of(server->url(target));
        context->shared->planner.install(Planner(size, 12'288));
        EXPECT_TRUE(context->shared->planner.assign_first());
        context->shared->planner.accept_received(0, 0, job_from, false);
        context->shared->planner.finish_written(0, job_from);
        return context;
    }

    WorkerOutcome run(const std::shared_ptr<DownloadContext>& context) {
        WorkerJob job{nullptr,  context,       current_request_shared(*context),
                      job_from, context->size, job_overlap,
                      0,        false};
        return runtime.run(segment_worker(std::move(job)));
    }

    std::uint64_t cursor(const DownloadContext& context) const {
        return context.shared->planner.saved_segments()[0].cursor;
    }
    // The part file holds the served file from 0 up to `end`.
    void expect_file_to(const DownloadContext& context, std::uint64_t end) const {
        const std::string on_disk = harvel::testing::read_file(context.part_file->path());
        ASSERT_GE(on_disk.size(), end);
        EXPECT_TRUE(on_disk.compare(0, end, generated_bytes(seed, 0, end)) == 0);
    }

    static constexpr std::uint64_t big_size = 4'000'000;
    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = test::start_server();
    test::Runtime runtime;
};

TEST_F(SegmentWorker, FillsItsRowByteExactAfterTheOverlap) {
    auto context = download("/file.bin", file_size);
    const WorkerOutcome outcome = run(context);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().diagnostic();
    EXPECT_EQ(outcome->continue_at, file_size);
    EXPECT_EQ(cursor(*context), file_size);
    expect_file_to(*context, file_size);
    EXPECT_EQ(context->range_support.load(), RangeSupport::Confirmed);
    EXPECT_EQ(context->shared->received.load(), file_size - job_from);

    const auto records = server->requests();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].head.header("Range"), "bytes=936-299999");
}

TEST_F(SegmentWorker, UnderAPieceCapAsksForTheRowPieceByPiece) {
    auto context = download("/file.bin", file_size);
    context->options.first_bytes = 100'000;
    const WorkerOutcome outcome = run(context);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().diagnostic();
    EXPECT_EQ(outcome->continue_at, file_size);
    expect_file_to(*context, file_size);

    const std::string expected[] = {"bytes=936-100935", "bytes=100936-200935",
                                    "bytes=200936-299999"};
    const auto records = server->requests();
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].head.header("Range"), expected[i]);
}

TEST_F(SegmentWorker, EndsTheJobOnAnAnswerItCannotUse) {
    struct Case {
        std::string name;
        std::string target;
        std::uint8_t kind;
        RangeSupport support_after = RangeSupport::Confirmed;
        RangeSupport support = RangeSupport::Unknown;
        Validators saved = {};
        std::uint64_t size = file_size;
        std::uint64_t prefix_seed = seed;
        bool page_check = false;
    };
    constexpr auto unknown = RangeSupport::Unknown;
    constexpr auto confirmed = RangeSupport::Confirmed;
    const Case cases[] = {
        {"body ends early", "/file.bin?cut=5000&framing=close", kind_of<ShortSegment>()},
        {"connection cut inside the announced length", "/file.bin?cut=5000", kind_of<Network>()},
        {"whole file, ranges unknown", "/file.bin?ranges=0", kind_of<NoRanges>(),
         RangeSupport::Refused},
        {"another total", "/file.bin", kind_of<BadRange>(), confirmed, unknown, {}, file_size + 1},
        {"same file whole again", "/file.bin?ranges=0", kind_of<MissingPart>(), confirmed,
         confirmed},
        {"changed ETag", "/file.bin?etag=%22v2%22", kind_of<FileChanged>(), confirmed, confirmed,
         saved_etag("\"v1\"")},
        {"changed Last-Modified", "/file.bin?last_modified=1700000000", kind_of<FileChanged>(),
         confirmed, confirmed, saved_date("Mon, 13 Nov 2023 22:13:20 GMT")},
        {"now a page without its type",
         "/page.bin?ranges=0",
         kind_of<WebPage>(),
         confirmed,
         confirmed,
         {},
         file_size,
         seed,
         true},
        {"same validators, other bytes",
         "/file.bin",
         kind_of<FileChanged>(),
         confirmed,
         unknown,
         {},
         file_size,
         seed + 1},
        {"busy", "/file.bin?status=503&retry_after=7", kind_of<ServerBusy>(), unknown},
        {"missing", "/file.bin?status=404", kind_of<HttpStatus>(), unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = download(c.target, c.size, c.prefix_seed);
        context->range_support = c.support;
        context->validators = c.saved;
        context->web_page_check = c.page_check;
        const WorkerOutcome outcome = run(context);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().kind(), c.kind) << outcome.error().diagnostic();
        EXPECT_EQ(context->range_support.load(), c.support_after);
        // Whatever was accepted is on disk and no more is claimed.
        const std::uint64_t written = cursor(*context);
        if (c.prefix_seed == seed)
            expect_file_to(*context, written);
        else
            EXPECT_EQ(written, job_from);
    }
}

TEST_F(SegmentWorker, CutBodyKeepsWhatArrived) {
    auto context = download("/file.bin?cut=5000&framing=close", file_size);
    ASSERT_FALSE(run(context).has_value());
    EXPECT_EQ(cursor(*context), job_from - job_overlap + 5000);
    expect_file_to(*context, cursor(*context));
}

TEST_F(SegmentWorker, MuchSlowerConnectionIsDroppedAfterItsWritesLand) {
    auto context = download("/big.bin?rate=65536", big_size);
    // Another connection's pace, and the download's peak that it made.
    context->shared->best_speed = std::uint64_t{1} << 30;
    {
        std::lock_guard lock(context->shared->speed_sample_mutex);
        context->shared->speed_sample.peak = std::uint64_t{1} << 30;
    }
    const WorkerOutcome outcome = run(context);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().is<DownloadError::TooSlow>()) << outcome.error().diagnostic();
    const std::uint64_t written = cursor(*context);
    EXPECT_GT(written, job_from);
    EXPECT_EQ(written, job_from + context->shared->received.load());
    expect_file_to(*context, written);
}

TEST_F(SegmentWorker, ADiskThatStallsDoesNotMakeTheConnectionLookSlow) {
    // The same pace of other connections as above, and a memory share small
    // enough (2 MiB with 128 connections) that the stalled write holds the
    // network back: the connection waits for the disk for longer than a
    // connection is given before it is judged.
    constexpr std::uint64_t size = 8'000'000;
    server->put("/huge.bin", Body::generated(seed, size));
    auto context = download("/huge.bin", size);
    context->options.connections = 128;
    context->shared->best_speed = std::uint64_t{1} << 30;
    {
        std::lock_guard lock(context->shared->speed_sample_mutex);
        context->shared->speed_sample.peak = std::uint64_t{1} << 30;
    }
    auto stalled = std::make_shared<std::atomic<bool>>(false);
    context->part_file->set_write_hook([stalled](std::uint64_t, std::uint64_t) {
        if (!stalled->exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(2'500));
    });
    const WorkerOutcome outcome = run(context);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().diagnostic();
    EXPECT_EQ(outcome->continue_at, size);
    expect_file_to(*context, size);
    std::lock_guard lock(context->shared->disk_slow_mutex);
    EXPECT_TRUE(context->shared->disk_slow_at.has_value());
}

// The job's clock is the test's; the other connections (as the download's
// figures say) run at 20 MiB/s and the whole download at 8 times that.
class SpeedCheckOnJobClock : public SegmentWorker {
protected:
    using Step = std::function<void()>;
    static constexpr std::uint64_t long_size = 64'000'000;
    static constexpr std::uint64_t other_speed = 20 * 1024 * 1024;
    // A server whose new requests run at 256 KiB/s one time in four, the
    // others unthrottled; this job's request is the slow one.
    static constexpr std::string_view pattern = "rate_pattern=262144,0,0,0";

    SpeedCheckOnJobClock() { server->put("/long.bin", Body::generated(seed, long_size)); }

    std::shared_ptr<DownloadContext> slow_job(const std::string& extra_query = "") {
        // The server counts its requests across the cases: the pattern starts
        // where this request draws the slow pace.
        const std::size_t drawn = server->requests().size() % 4;
        const std::string start = "&rate_pattern_start=" + std::to_string((4 - drawn) % 4);
        auto context =
            download("/long.bin?" + std::string(pattern) + start + extra_query, long_size);
        context->clock = clock;
        context->shared->best_speed = other_speed;
        std::lock_guard lock(context->shared->speed_sample_mutex);
        context->shared->speed_sample.peak = 8 * other_speed;
        return context;
    }

    std::future<WorkerOutcome> start(const std::shared_ptr<DownloadContext>& context) {
        WorkerJob job{nullptr,  context,      current_request_shared(*context),
                      job_from, long_size,    job_overlap,
                      0,        false};
        auto running = runtime.spawn(segment_worker(std::move(job)));
        // The job's clock starts once its first bytes are there.
        wait_for_more(*context, 0, running);
        return running;
    }

    static void wait_for_more(const DownloadContext& context, std::uint64_t seen,
                              std::future<WorkerOutcome>& running) {
        while (context.shared->received.load() == seen &&
               running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        }
    }

    // Moves the clock to `to` in steps of 125 ms; with `bursts`, each step
    // waits for the connection's next data, so its bursts come 125 ms apart
    // on its own clock. `each_step` runs before every step.
    void step_to(std::chrono::milliseconds to, bool bursts, const DownloadContext& context,
                 std::future<WorkerOutcome>& running, const Step& each_step = {}) {
        while (clock->elapsed() < to) {
            if (bursts) wait_for_more(context, context.shared->received.load(), running);
            ASSERT_NE(running.wait_for(std::chrono::seconds(0)), std::future_status::ready)
                << "ended before " << to.count() << " ms";
            if (each_step) each_step();
            clock->advance(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(125), to - clock->elapsed()));
        }
    }

    std::shared_ptr<test::HandClock> clock = std::make_shared<test::HandClock>();
    test::EngineLogLines log;
};

TEST_F(SpeedCheckOnJobClock, MuchSlowerConnectionIsDroppedAtExactlyTwoSeconds) {
    struct Case {
        std::string name;
        std::string query;
        bool bursts;
    };
    const Case cases[] = {
        {"data in bursts 125 ms apart", "", true},
        // Nothing more after its first 64 KiB: no data is needed for a check.
        {"nothing after its first bytes", "&stall_at=65536", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = slow_job(c.query);
        auto running = start(context);
        const auto started = clock->elapsed();
        step_to(std::chrono::milliseconds(1875), c.bursts, *context, running);
        step_to(std::chrono::milliseconds(2000), false, *context, running);
        // The clock stands at exactly 2.0 s of the job from here on.
        const WorkerOutcome outcome = running.get();
        ASSERT_FALSE(outcome.has_value());
        EXPECT_TRUE(outcome.error().is<DownloadError::TooSlow>()) << outcome.error().diagnostic();
        EXPECT_EQ(clock->elapsed() - started, std::chrono::seconds(2));
        expect_file_to(*context, cursor(*context));
        const std::string who = "download " + std::to_string(context->shared->id) + ", connection 1";
        EXPECT_EQ(log.with({who, "dropped as much slower after 2.00 s active",
                            "against a reference of 20.00 MiB/s", "of its row left"})
                      .size(),
                  1u);
        clock = std::make_shared<test::HandClock>();
    }
}

TEST_F(SpeedCheckOnJobClock, AJobStartedBetweenTicksIsCheckedOnTheClocksGrid) {
    // Every connection's checks fall on one grid of 500 ms, so that hundreds
    // of connections are checked in one wake-up: a job that starts 130 ms
    // into a period is checked at 1,000, 1,500 and 2,000 ms, not at 630,
    // and its verdict still comes at exactly 2 s of activity, 2,130 ms,
    // not at the next tick. Nothing comes after its first bytes, so only
    // the watch can judge it.
    using std::chrono::milliseconds;
    const auto at = [](int ms) { return test::HandClock::start + milliseconds(ms); };
    clock->advance(milliseconds(130));
    auto context = slow_job("&stall_at=65536");
    auto running = start(context);
    for (const int tick : {1000, 1500, 2000}) {
        ASSERT_TRUE(clock->wait_for_parked_until(at(tick))) << tick << ": " << clock->parked_text();
        EXPECT_FALSE(clock->has_wait_until(at(tick - 370)));
        clock->advance(at(tick) - clock->now());
    }
    ASSERT_TRUE(clock->wait_for_parked_until(at(2130))) << clock->parked_text();
    clock->advance(milliseconds(130));
    const WorkerOutcome outcome = running.get();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().is<DownloadError::TooSlow>()) << outcome.error().diagnostic();
}

TEST_F(SpeedCheckOnJobClock, TheRulesThatKeepASlowConnectionKeepIt) {
    struct Case {
        std::string name;
        std::function<void(DownloadContext&)> set_up;
        std::function<void(DownloadContext&, const test::HandClock&)> each_step;
        std::string reason;
    };
    const Case cases[] = {
        {"a speed limit, too high to hold anything back",
         [](DownloadContext& c) { c.shared->limiter.set_rate(std::uint64_t{1} << 32); }, {},
         "a speed limit is set"},
        {"slow connections kept", [](DownloadContext& c) { c.options.drop_slow_connections = false; },
         {}, "dropping slow connections is off"},
        {"a disk slow all along", {},
         [](DownloadContext& c, const test::HandClock& clock) {
             std::lock_guard lock(c.shared->disk_slow_mutex);
             c.shared->disk_slow_at = clock.now();
         },
         "the disk was slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = slow_job();
        if (c.set_up) c.set_up(*context);
        auto running = start(context);
        const Step each_step = [&] {
            if (c.each_step) c.each_step(*context, *clock);
        };
        step_to(std::chrono::milliseconds(3000), true, *context, running, each_step);
        const std::string who = "download " + std::to_string(context->shared->id) + ", connection 1";
        while (log.with({who, "kept though much slower", c.reason}).empty() &&
               running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        }
        context->cancel.cancel();
        const WorkerOutcome outcome = running.get();
        ASSERT_FALSE(outcome.has_value());
        EXPECT_TRUE(outcome.error().is<DownloadError::Cancelled>()) << outcome.error().diagnostic();
        EXPECT_EQ(log.with({who, "kept though much slower after 2.00 s active", c.reason}).size(), 1u);
        EXPECT_TRUE(log.with({who, "dropped"}).empty());
        clock = std::make_shared<test::HandClock>();
    }
}

TEST_F(SegmentWorker, CancelledJobFlushesWhatItAccepted) {
    auto context = download("/big.bin?rate=65536", big_size);
    WorkerJob job{nullptr, context, current_request_shared(*context), job_from, big_size, job_overlap,
                  0,       false};
    auto running = runtime.spawn(segment_worker(std::move(job)));
    while (context->shared->received.load() == 0 &&
           running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    context->cancel.cancel();
    const WorkerOutcome outcome = running.get();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().is<DownloadError::Cancelled>()) << outcome.error().diagnostic();
    EXPECT_EQ(cursor(*context), job_from + context->shared->received.load());
    expect_file_to(*context, cursor(*context));
}

// The first answer's body runs on past the first connection's row once a
// second connection took the row's second half: the worker stops at its
// row's end and sends no request of its own.
TEST_F(SegmentWorker, FirstAnswerStopsAtItsRowsEnd) {
    auto context = download("/file.bin", file_size);
    context->shared->planner.remove();
    context->shared->planner.install(Planner(file_size, 12'288));
    ASSERT_TRUE(context->shared->planner.assign_first());
    std::optional<std::uint64_t> none;
    ASSERT_TRUE(context->shared->planner.assign_next(1, none));
    const std::uint64_t row_end = context->shared->planner.saved_segments()[0].end;
    ASSERT_LT(row_end, file_size);

    std::vector<test::ScriptedBody::Step> steps;
    for (std::uint64_t at = 0; at < file_size; at += 50'000)
        steps.emplace_back(bytes_of(generated_bytes(seed, at, 50'000)));
    WorkerJob job{std::make_unique<test::ScriptedBody>(std::move(steps)),
                  context,
                  current_request_shared(*context),
                  0,
                  row_end,
                  0,
                  0,
                  true};
    context->range_support = RangeSupport::Confirmed;  // the table may not grow
    const WorkerOutcome outcome = runtime.run(segment_worker(std::move(job)));
    ASSERT_TRUE(outcome.has_value()) << outcome.error().diagnostic();
    EXPECT_EQ(outcome->continue_at, row_end);
    EXPECT_EQ(context->shared->received.load(), row_end);
    expect_file_to(*context, row_end);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace harvel::engine
