// A pool of connections filling a real part file from the loopback server:
// byte-exact under cut answers, learning a host's connection limit from its
// refusals, and ending promptly when the download is cancelled or the disk
// is full.
#include "engine/transfer/worker_pool.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/tests/rig/pool.h"
#include "engine/web/host_table.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using harvel::testing::generated_bytes;

// Runs downloads from a loopback server and then inspects the result, the part file, the
// connection rows and the shared download state. Each test builds a context, sets its options
// before the pool starts, and hands it to the pool; parameters in the target's query make the
// server cut, slow down or refuse its answers. Tests that download more than once remove the
// finished part file in between, so that old bytes cannot stand in for new ones.
class WorkerPool : public test::PoolRig {};

TEST_F(WorkerPool, FillsTheFileByteExactOverSeveralConnections) {
    struct Case {
        std::string name;
        std::string target;
        std::uint32_t connections;
    };
    const Case cases[] = {
        {"eight connections", "/file.bin", 8},
        {"every answer cut, each retried", "/file.bin?cut=90000", 4},
        {"answers cut with a reset", "/file.bin?cut=150000&cut_with=rst", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = download(c.target, c.connections);
        const PoolResult result = run(context);
        ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
        expect_source_file(*context);
        // The token is cancelled after a success too, so cancellation alone does not mean failure;
        // the result tells them apart.
        EXPECT_TRUE(context->cancel.is_cancelled());
        EXPECT_GE(server->requests().size(), 2u);
        // Each byte of the file was written once, by one connection.
        std::uint64_t written = 0;
        for (const ConnectionInfo& row : rows(*context)) {
            // A cut answer has to be retried by its connection and must not leave it failed.
            EXPECT_FALSE(row.state.is<ConnectionState::Failed>()) << row.id;
            written += row.bytes;
        }
        // Bytes counted twice after a retry would push the sum above the file size, and a lost
        // range would leave it below.
        EXPECT_EQ(written, file_size);
        std::filesystem::remove(context->part_file->path());
    }
    // The connections' answers reached the download's server record: the
    // server's address and how long a connection took to set up.
    const auto noted = record->snapshot();
    ASSERT_TRUE(noted.has_value());
    EXPECT_EQ(noted->address, "127.0.0.1");
    EXPECT_TRUE(noted->rtt.has_value());
}

TEST_F(WorkerPool, TargetFollowsTheCapAndTheFileSize) {
    struct Case {
        std::uint32_t cap;
        std::uint64_t size;
        std::uint32_t target;
    };
    // The numbers fit one connection for each started 64 KiB, limited by the cap: 100,000 bytes
    // give 2, 1,000,000 give 16, and 10,000,000 stop at the cap of 3. An empty file still gets
    // one.
    const Case cases[] = {{8, 100'000, 2}, {8, 0, 1}, {128, 1'000'000, 16}, {3, 10'000'000, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(connection_target(c.cap, c.size), c.target) << c.cap << " " << c.size;
}

TEST_F(WorkerPool, RefusalsBeyondALimitTeachTheHostTable) {
    // Six connections meet a server that allows two and answers the others with 503.
    auto context = download("/file.bin?max_conns=2&refuse=503", 6);
    // The table starts empty and is handed to the second download below, so what that one knows
    // was learned here.
    context->options.host_table = std::make_shared<HostTable>();
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    EXPECT_TRUE(context->options.host_table->lookup("127.0.0.1").has_value());
    bool limited = false;
    for (const ConnectionInfo& row : rows(*context))
        limited = limited || row.state.is<ConnectionState::Limited>();
    EXPECT_TRUE(limited);

    // The next download of that host starts no more than it learned.
    const std::uint32_t learned = *context->options.host_table->lookup("127.0.0.1");
    std::filesystem::remove(context->part_file->path());
    // This target carries no limit, so a small number of rows can only come from the table.
    auto again = download("/file.bin", 6);
    again->options.host_table = context->options.host_table;
    ASSERT_TRUE(run(again).has_value());
    expect_source_file(*again);
    EXPECT_LE(rows(*again).size(), learned);
    const std::string line = "127.0.0.1 allows " + std::to_string(learned) +
                             " connection(s) (learned)";
    bool logged = false;
    {
        // The log is read under the mutex that guards the progress.
        std::lock_guard lock(again->shared->progress_mutex);
        for (const auto& entry : again->shared->progress.log)
            logged = logged || entry.text.find(line) != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(WorkerPool, AStaleAddressIsRefreshedFromTheOriginalOne) {
    server->put("/gone.bin", Body::bytes("gone"));
    auto context = download("/gone.bin?status=404", 4);
    // The working address is given only as the one to refresh from, so the download can succeed
    // only by switching to it.
    context->refresh_address = ConnectionTarget{test::url_of(server->url("/file.bin")), {}};
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    EXPECT_TRUE(logged(*context,
                       "The address stopped working; the original address now leads to 127.0.0.1"));
    // All four connections may meet the 404, yet the request is expected to be replaced once for
    // all of them.
    EXPECT_EQ(current_request_copy(*context).generation, 1u);
}

TEST_F(WorkerPool, AnAddressThatStaysGoneHasExpired) {
    auto context = download("/gone.bin?status=404", 1);
    // The refresh leads to the same 404, so a new address cannot help, and the error must be the
    // expired link and not the bare HTTP status.
    context->refresh_address = ConnectionTarget{test::url_of(server->url("/gone.bin?status=404")), {}};
    const PoolResult result = run(context);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<DownloadError::LinkExpired>()) << result.error().diagnostic();
    EXPECT_TRUE(rows(*context).at(0).state.is<ConnectionState::Failed>());
}

TEST_F(WorkerPool, ASlowConnectionsRestIsTakenOverByTheOthers) {
    // Only one connection is slowed, so the others run out of work first and the file must stay
    // exact when part of its range changes hands.
    auto context = download("/file.bin?rate=40000&rate_conn=0", 4);
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
}

TEST_F(WorkerPool, ALastConnectionOutOfRetriesFailsTheDownload) {
    auto context = download("/file.bin?status=500", 1);
    context->options.retries = 2;
    const PoolResult result = run(context);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<DownloadError::HttpStatus>()) << result.error().diagnostic();
    // Two retries after the first attempt make three requests.
    EXPECT_EQ(server->requests().size(), 3u);
    EXPECT_TRUE(rows(*context).at(0).state.is<ConnectionState::Failed>());
    const std::string retrying = "Connection 1: " + result.error().text() + "; retrying";
    EXPECT_TRUE(logged(*context, retrying));
}

TEST_F(WorkerPool, OneConnectionUntilRangesAreProvenThenTheOthers) {
    // The slow first connection leaves part of the file for the others to take once ranges are
    // confirmed.
    auto context = download("/file.bin?rate=400000&rate_conn=0", 4);
    context->single = true;
    const PoolResult result = run(context);
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    EXPECT_EQ(context->range_support.load(), RangeSupport::Confirmed);
    EXPECT_GT(rows(*context).size(), 1u);
}

TEST_F(WorkerPool, TheFirstAnswerIsReadByTheFirstConnection) {
    auto context = download("/file.bin", 1);
    const std::string bytes = generated_bytes(seed, 0, file_size);
    // The whole file arrives as one chunk of an answer that is already open.
    std::vector<test::ScriptedBody::Step> steps{Chunk(bytes.begin(), bytes.end())};
    auto answer = std::make_unique<test::ScriptedBody>(std::move(steps), file_size);
    const PoolResult result = runtime.run(run_workers(context, std::move(answer)));
    ASSERT_TRUE(result.has_value()) << result.error().diagnostic();
    expect_source_file(*context);
    // The given answer covers the whole file, so a request to the server would mean that it was
    // not used.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(WorkerPool, CancellingTheDownloadEndsThePool) {
    auto context = download("/file.bin?rate=20000", 4);
    // The pool is spawned so that this thread can cancel it midway. The low rate keeps the file
    // from finishing first, and the wait for received bytes makes sure that a transfer is under
    // way.
    auto pool = runtime.spawn(run_workers(context, nullptr));
    while (context->shared->received.load() == 0) std::this_thread::yield();
    context->cancel.cancel();
    const PoolResult result = pool.get();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<DownloadError::Cancelled>()) << result.error().diagnostic();
}

TEST_F(WorkerPool, AFullDiskEndsTheDownload) {
    // On Linux this device opens normally but fails each write with "no space left", so the error
    // arises in the middle of the download and not at opening.
    auto full = PartFile::open("/dev/full", PartFile::Open::Existing);
    if (!full) GTEST_SKIP() << "no /dev/full here";
    auto context = download_into(*full, "/file.bin", 4, file_size);
    const PoolResult result = run(context);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is<DownloadError::DiskFull>()) << result.error().diagnostic();
    // The failure must also stop the other connections, which share this token.
    EXPECT_TRUE(context->cancel.is_cancelled());
    // Bytes that were received but never reached the disk must not count as written.
    EXPECT_FALSE(context->shared->planner.all_written());
}

}  // namespace
}  // namespace harvel::engine
