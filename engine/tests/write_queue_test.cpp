// A connection's write queue against a real part file: the memory budget,
// batches and reused blocks, waits for a slow disk, and a failed write.

#include "engine/transfer/write_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

#include "engine/http/receive_budget.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t block = write_block_size;

// Records every write call the part file gets.
struct WriteLog {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;  // offset, length

    void watch(PartFile& file) {
        file.set_write_hook([this](std::uint64_t offset, std::uint64_t length) {
            std::lock_guard lock(mutex);
            calls.emplace_back(offset, length);
        });
    }
    std::vector<std::uint64_t> lengths() {
        std::lock_guard lock(mutex);
        std::vector<std::uint64_t> out;
        for (auto& call : calls) out.push_back(call.second);
        return out;
    }
};

// A download with a planner that no worker takes part in: the written
// positions reported to it change nothing.
std::shared_ptr<DownloadShared> shared_without_row() {
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    shared->planner.install(Planner(std::uint64_t{1} << 40, 12'288));
    return shared;
}

// A planner whose one row [0, total) belongs to worker 0, with every byte
// up to `received` accepted from the network.
std::shared_ptr<DownloadShared> shared_with_row(std::uint64_t total, std::uint64_t received) {
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    shared->planner.install(Planner(total, 12'288));
    EXPECT_TRUE(shared->planner.assign_first());
    if (received) shared->planner.accept_received(0, 0, received, false);
    return shared;
}

}  // namespace

TEST(WriteQueue, BudgetIsTheDownloadBoundSharedByItsConnections) {
    struct Case {
        std::size_t blocks_held;
        std::size_t filling;
        std::uint32_t connections;
        bool over;
    };
    const Case cases[] = {
        {127, block, 8, true},  // 128 x 256 KiB = 32 MiB
        {126, block, 8, false},  {128, 0, 8, true},      {1023, block, 1, true},  // 256 MiB
        {1022, block, 1, false}, {1023, block, 0, true},                          // 0 counts as 1
        {7, block, 500, true},  // clamped to 128: 2 MiB
        {6, block, 500, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.blocks_held << " blocks, " << test.connections);
        EXPECT_EQ(over_write_budget(test.blocks_held, test.filling, test.connections), test.over);
    }
}

TEST(WriteQueue, SealsFullBlocksAndWritesEveryByteInPlace) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    WriteLog log;
    log.watch(*file);
    constexpr std::uint64_t total = 2'000'000;
    auto shared = shared_with_row(total, 600'000);

    WriteQueue queue(shared, file, 0, 0, 8);
    ConnectionStats stats;
    queue.push(pattern(0, 600'000));
    EXPECT_EQ(shared->pending.load(), 600'000u);
    // The two sealed blocks go out at once; the partly filled third waits.
    EXPECT_EQ(*runtime.run(queue.after_push(stats)), false);
    EXPECT_EQ(*runtime.run(queue.flush(stats)), false);
    EXPECT_EQ(log.lengths(), (std::vector<std::uint64_t>{2 * block, 75'712}));
    EXPECT_EQ(*file->read_exact_at(0, 600'000), pattern(0, 600'000));
    EXPECT_EQ(queue.position(), 600'000u);
    EXPECT_EQ(shared->pending.load(), 0u);
    EXPECT_EQ(shared->connection_bytes(0), 600'000u);
    EXPECT_EQ(shared->planner.saved_segments()[0].cursor, 600'000u);

    // The rest completes the row, and the flush says so.
    shared->planner.accept_received(0, 600'000, total - 600'000, false);
    queue.push(pattern(600'000, total - 600'000));
    EXPECT_EQ(*runtime.run(queue.flush(stats)), true);
    EXPECT_TRUE(shared->planner.all_written());
    EXPECT_EQ(pattern_mismatch(file->path(), 0, total), std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(file->path()), total);
}

TEST(WriteQueue, BatchesHoldAtMostFourMiBFromTheQueueStart) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    WriteLog log;
    log.watch(*file);
    constexpr std::uint64_t from = 1'048'576;
    auto shared = shared_without_row();

    WriteQueue queue(shared, file, 0, from, 8);
    ConnectionStats stats;
    queue.push(pattern(from, 20 * block));
    EXPECT_FALSE(*runtime.run(queue.flush(stats)));
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], std::make_pair(from, std::uint64_t{4'194'304}));
    EXPECT_EQ(log.calls[1], std::make_pair(from + 4'194'304, 4 * block));
    EXPECT_EQ(*file->read_exact_at(from, 20 * block), pattern(from, 20 * block));
}

TEST(WriteQueue, WrittenBlocksGoBackToThePoolUpToItsKeep) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_without_row();
    BlockPool pool;
    WriteQueue queue(shared, file, 0, 0, 8, &std::chrono::steady_clock::now, pool);
    ConnectionStats stats;
    const Chunk piece = pattern(0, 64 * 1024);
    auto push_blocks = [&](std::size_t blocks) {
        for (std::size_t i = 0; i < blocks * 4; ++i) queue.push(piece);
        ASSERT_TRUE(runtime.run(queue.flush(stats)));
    };
    for (int round = 0; round < 10; ++round) push_blocks(4);
    EXPECT_EQ(pool.made(), 4u);
    constexpr std::size_t beyond_keep = BlockPool::kept_most + 8;
    push_blocks(beyond_keep);
    EXPECT_EQ(pool.made(), beyond_keep);
    push_blocks(beyond_keep);  // the pool kept what it keeps, the rest was let go
    EXPECT_EQ(pool.made(), beyond_keep + 8);
}

// Blocks filled elsewhere are written as they are, in the order pushed and
// after bytes copied in before them, and come back to the pool for reuse.
TEST(WriteQueue, WholeBlocksAreWrittenAsTheyAreAndReturned) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    WriteLog log;
    log.watch(*file);
    constexpr std::uint64_t total = 3 * block;
    auto shared = shared_with_row(total, total);
    BlockPool pool;
    WriteQueue queue(shared, file, 0, 0, 8, &std::chrono::steady_clock::now, pool);
    ConnectionStats stats;

    constexpr std::uint64_t copied = 1000;
    queue.push(pattern(0, copied));
    std::uint64_t at = copied;
    std::vector<const std::uint8_t*> handed;
    for (const std::uint64_t length : {block, 5000ul, block - 5000 - copied, block}) {
        Chunk filled = pool.take();
        const Chunk bytes = pattern(at, length);
        filled.assign(bytes.begin(), bytes.end());
        handed.push_back(filled.data());
        queue.push_block(std::move(filled));
        at += length;
    }
    ASSERT_EQ(at, total);
    EXPECT_EQ(shared->pending.load(), total);
    EXPECT_EQ(*runtime.run(queue.flush(stats)), true);
    EXPECT_EQ(log.lengths(), (std::vector<std::uint64_t>{total}));
    EXPECT_EQ(pattern_mismatch(file->path(), 0, total), std::nullopt);
    EXPECT_EQ(shared->pending.load(), 0u);
    // The very blocks handed in are the ones the pool hands out again.
    std::vector<Chunk> again;
    for (std::size_t i = 0; i < handed.size(); ++i) again.push_back(pool.take());
    EXPECT_EQ(pool.made(), handed.size() + 1);
    for (const auto* data : handed) {
        EXPECT_TRUE(std::ranges::any_of(again, [&](const Chunk& b) { return b.data() == data; }));
    }
}

TEST(WriteQueue, WaitsForTheDiskOnlyAtItsShareOfTheBound) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    std::promise<void> disk_free;
    std::shared_future<void> gate = disk_free.get_future().share();
    file->set_write_hook([gate](std::uint64_t, std::uint64_t) { gate.wait(); });
    auto shared = shared_without_row();

    // 8 connections, alone in the process: the disk's bound is 32 MiB a
    // connection, the receive budget's 16 MiB a share of 2 MiB, eight blocks.
    static_assert(ReceiveBudget::total_bytes / 8 == 8 * block);
    WriteQueue queue(shared, file, 0, 0, 8);
    ConnectionStats stats;
    queue.push(pattern(0, block));
    ASSERT_TRUE(runtime.run(queue.after_push(stats)));  // that block is now in flight
    queue.push(pattern(block, 6 * block));
    ASSERT_TRUE(runtime.run(queue.after_push(stats)));  // 7 blocks held: no wait

    queue.push(pattern(7 * block, 1));  // a block starts filling: 8 x 256 KiB
    auto waiting = runtime.spawn(queue.after_push(stats));
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    disk_free.set_value();
    EXPECT_TRUE(waiting.get());
    EXPECT_TRUE(runtime.run(queue.flush(stats)));
    EXPECT_EQ(*file->read_exact_at(0, 7 * block + 1), pattern(0, 7 * block + 1));
}

namespace {
std::atomic<std::int64_t> fake_now_ns{1'000'000'000};
std::chrono::steady_clock::time_point fake_now() {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(fake_now_ns.load()));
}
}  // namespace

TEST(WriteQueue, DiskWaitsAreExcludedAndLongOnesMarkTheDiskSlow) {
    Runtime runtime;
    struct Case {
        std::chrono::milliseconds disk_takes;
        bool slow;
    };
    for (const Case test : {Case{49ms, false}, Case{50ms, true}}) {
        SCOPED_TRACE(test.disk_takes.count());
        TempFolder folder;
        auto file = open_part(folder.path() / "p");
        file->set_write_hook([&](std::uint64_t, std::uint64_t) {
            fake_now_ns += std::chrono::nanoseconds(test.disk_takes).count();
        });
        auto shared = shared_without_row();
        WriteQueue queue(shared, file, 0, 0, 8, &fake_now);
        ConnectionStats stats{0, fake_now(), {}};
        queue.push(pattern(0, 1000));
        ASSERT_TRUE(runtime.run(queue.flush(stats)));
        EXPECT_EQ(stats.excluded, test.disk_takes);
        EXPECT_EQ(shared->disk_slow_at.has_value(), test.slow);
    }
}

TEST(WriteQueue, AFailedWriteIsTheDiskErrorAndReleasesWhatWasHeld) {
    Runtime runtime;
    auto shared = shared_with_row(1'000'000, 300'000);
    {
        WriteQueue queue(shared, open_part("/dev/full", PartFile::Open::Existing), 0, 0, 8);
        ConnectionStats stats;
        queue.push(pattern(0, 300'000));
        auto flushed = runtime.run(queue.flush(stats));
        ASSERT_FALSE(flushed);
        EXPECT_TRUE(flushed.error().is<DownloadError::DiskFull>());
        EXPECT_EQ(shared->planner.saved_segments()[0].cursor, 0u);  // nothing claimed as written
    }
    EXPECT_EQ(shared->pending.load(), 0u);
}
