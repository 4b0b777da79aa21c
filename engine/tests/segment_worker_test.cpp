// One connection filling one job of a real part file from the loopback
// server: the asked range written byte-exact after its overlap is checked,
// and the answers that must end a job instead (a cut body, the whole file
// instead of the range, a wrong range, a changed file, a slow connection),
// while a stalled disk never passes for a slow connection.
#include "engine/transfer/segment_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/tests/rig/disk.h"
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
        WorkerJob job{nullptr,  context,       current_request_copy(*context),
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

TEST_F(SegmentWorker, CancelledJobFlushesWhatItAccepted) {
    auto context = download("/big.bin?rate=65536", big_size);
    WorkerJob job{nullptr, context, current_request_copy(*context), job_from, big_size, job_overlap,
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
                  current_request_copy(*context),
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
