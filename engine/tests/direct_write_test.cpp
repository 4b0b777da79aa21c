// Bytes written straight from curl's buffer: the body queue's order of
// blocks and a sink's bytes, the direct writer's ledger against the planner
// (nothing written that another row owns, every byte accepted once and in
// order, whichever side asks), its fall back to the queue while the disk
// lags, its stop, the write queue's claims behind blocks still in flight,
// and the memory bound that follows the disk's speed.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/http/body_queue.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"
#include "engine/transfer/direct_writer.h"
#include "engine/transfer/write_queue.h"
#include "engine/transfer/write_speed.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

// Takes what it is told to, and keeps where each write was meant to go.
class ScriptedSink final : public DirectSink {
  public:
    Taken answer = Taken::Written;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> writes;  // offset, length

    Taken write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(offset, bytes.size());
        return answer;
    }
};

std::size_t taken_size(BodyQueue& queue, bool& empty_chunk) {
    auto taken = queue.try_take();
    EXPECT_TRUE(taken && *taken && **taken);
    empty_chunk = (***taken).empty();
    return empty_chunk ? queue.last_direct() : (***taken).size();
}

// A planner over `total` bytes whose first row worker 0 owns; worker 1
// takes the rest from `second_row` on, when that is inside.
std::shared_ptr<DownloadShared> shared_with_rows(std::uint64_t total, std::uint64_t second_row) {
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    shared->planner.install(Planner(total, 12'288));
    EXPECT_TRUE(shared->planner.assign_first());
    if (second_row < total) {
        std::optional<std::uint64_t> none;
        // Worker 1 splits worker 0's row where it has got to: at the start.
        auto split = shared->planner.assign_next(1, none);
        EXPECT_TRUE(split && split->from == second_row);
    }
    return shared;
}

const std::atomic<RangeSupport> confirmed{RangeSupport::Confirmed};

}  // namespace

TEST(DirectWrite, TheQueueHandsBlocksAndTheSinksBytesInTheBodysOrder) {
    BlockPool pool;
    BodyQueue queue(1 << 20, nullptr, pool);
    auto sink = std::make_shared<ScriptedSink>();

    ASSERT_TRUE(queue.offer(pattern(0, 100)));  // before the arming: a block
    queue.arm(sink, 5000, 0);
    // A round's writes reach the sink together, once the round is over.
    ASSERT_TRUE(queue.offer(pattern(100, 120)));
    ASSERT_TRUE(queue.offer(pattern(220, 80)));
    EXPECT_TRUE(sink->writes.empty());
    queue.announce();
    sink->answer = DirectSink::Taken::Queued;
    ASSERT_TRUE(queue.offer(pattern(300, 50)));
    queue.announce();
    sink->answer = DirectSink::Taken::Written;
    ASSERT_TRUE(queue.offer(pattern(350, 30)));
    queue.finish({});

    // Byte 100 of the body stands at 5000 + 100 once byte 0 was at 5000.
    EXPECT_EQ(sink->writes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                                {5100, 200}, {5300, 50}, {5350, 30}}));
    const std::pair<std::size_t, bool> expected[] = {{100, false}, {200, true}, {50, false},
                                                     {30, true}};
    for (const auto& [size, empty] : expected) {
        bool empty_chunk = false;
        EXPECT_EQ(taken_size(queue, empty_chunk), size);
        EXPECT_EQ(empty_chunk, empty);
    }
    EXPECT_EQ(queue.taken(), 380u);
    auto end = queue.try_take();
    ASSERT_TRUE(end && *end);
    EXPECT_FALSE(**end);
}

TEST(DirectWrite, TheSinksBytesCountAgainstTheBoundSoASlowReaderPausesTheTransfer) {
    BlockPool pool;
    BodyQueue queue(64 * 1024, nullptr, pool);
    auto sink = std::make_shared<ScriptedSink>();
    queue.arm(sink, 0, 0);
    std::size_t offered = 0;
    while (queue.offer(pattern(offered, 16 * 1024))) offered += 16 * 1024;
    EXPECT_EQ(offered, 64u * 1024);
    EXPECT_EQ(queue.pauses(), 1u);
    // The writes gathered in the round reach the sink and the reader before
    // the pause: the reader's taking them is what resumes the transfer.
    EXPECT_EQ(sink->writes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, offered}}));
    std::size_t taken = 0;
    while (auto chunk = queue.try_take()) {
        ASSERT_TRUE(*chunk && **chunk && (***chunk).empty());
        taken += queue.last_direct();
    }
    EXPECT_EQ(taken, offered);
}

// One thread gathers the writes of one queue at a time: another queue's
// write shows the first queue's sink what it gathered, in order, before
// its own are gathered.
TEST(DirectWrite, AnotherQueuesWriteHandsTheGatheredWritesToTheirSink) {
    BlockPool pool;
    BodyQueue first(1 << 20, nullptr, pool);
    BodyQueue second(1 << 20, nullptr, pool);
    auto first_sink = std::make_shared<ScriptedSink>();
    auto second_sink = std::make_shared<ScriptedSink>();
    first.arm(first_sink, 0, 0);
    second.arm(second_sink, 1000, 0);
    ASSERT_TRUE(first.offer(pattern(0, 100)));
    ASSERT_TRUE(first.offer(pattern(100, 50)));
    ASSERT_TRUE(second.offer(pattern(0, 70)));
    EXPECT_EQ(first_sink->writes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 150}}));
    EXPECT_TRUE(second_sink->writes.empty());
    ASSERT_TRUE(first.offer(pattern(150, 10)));
    EXPECT_EQ(second_sink->writes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1000, 70}}));
    {
        // A queue that goes away with writes gathered leaves none behind.
        BodyQueue brief(1 << 20, nullptr, pool);
        brief.arm(second_sink, 5000, 0);
        ASSERT_TRUE(brief.offer(pattern(0, 20)));
    }
    ASSERT_TRUE(second.offer(pattern(70, 5)));
    first.finish({});
    EXPECT_EQ(first_sink->writes,
              (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 150}, {150, 10}}));
    EXPECT_EQ(second_sink->writes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1000, 70}}));
    std::size_t taken = 0;
    while (auto chunk = first.try_take()) {
        if (!*chunk || !**chunk) break;
        taken += first.last_direct();
    }
    EXPECT_EQ(taken, 160u);
}

TEST(DirectWrite, WritesOnlyWhatTheWorkersRowAcceptsAndSettlesTheRest) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    constexpr std::uint64_t total = 1 << 20;
    constexpr std::uint64_t half = total / 2;
    auto shared = shared_with_rows(total, half);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    DirectWriter writer(shared, file, 0, 0, false, confirmed, [now] { return *now; });

    // While the disk lags the queue takes the bytes, accepted all the same.
    shared->write_line.speed().note_direct(WriteSpeed::slow_write, *now);
    EXPECT_EQ(writer.write(0, pattern(0, 100'000)), DirectSink::Taken::Queued);
    EXPECT_EQ(std::filesystem::file_size(file->path()), 0u);
    *now += WriteSpeed::lag_least;
    EXPECT_EQ(writer.write(100'000, pattern(100'000, half - 100'000 + 5000)),
              DirectSink::Taken::Written);
    EXPECT_EQ(std::filesystem::file_size(file->path()), half);
    EXPECT_EQ(pattern_mismatch(file->path(), 100'000, half - 100'000), std::nullopt);

    const DirectSettled first = writer.settle(0, 100'000);
    EXPECT_EQ(first.received, (ReceiveResult{100'000, ReceiveOutcome::Continue}));
    const DirectSettled rest = writer.settle(100'000, half - 100'000 + 5000);
    EXPECT_EQ(rest.received, (ReceiveResult{half - 100'000, ReceiveOutcome::Finished}));
    EXPECT_FALSE(rest.error);
    // The planner saw worker 0 receive its row to the end, once.
    EXPECT_EQ(shared->planner.remaining_in_segment(0, half), 0u);
}

TEST(DirectWrite, TheWorkerSettlingFirstAcceptsForTheTransferThreadToo) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    DirectWriter writer(shared, file, 0, 0, false, confirmed);
    EXPECT_EQ(writer.settle(0, 1000).received.accepted, 1000u);
    EXPECT_EQ(writer.write(1000, pattern(1000, 1000)), DirectSink::Taken::Written);
    EXPECT_EQ(writer.settle(1000, 1000).received.accepted, 1000u);
    EXPECT_EQ(pattern_mismatch(file->path(), 1000, 1000), std::nullopt);
}

TEST(DirectWrite, ASlowWriteSendsTheDownloadsBytesToTheQueueForAWhile) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    DirectWriter writer(shared, file, 0, 0, false, confirmed, [now] { return *now; });
    // The disk takes this long for each write.
    auto took = std::make_shared<std::chrono::steady_clock::duration>(WriteSpeed::slow_write);
    file->set_write_hook([now, took](std::uint64_t, std::uint64_t) { *now += *took; });

    EXPECT_EQ(writer.write(0, pattern(0, 1000)), DirectSink::Taken::Written);
    EXPECT_EQ(writer.write(1000, pattern(1000, 1000)), DirectSink::Taken::Queued);
    const DirectSettled settled = writer.settle(0, 2000);
    EXPECT_EQ(settled.received.accepted, 2000u);
    EXPECT_EQ(settled.disk_wait, WriteSpeed::slow_write);
    EXPECT_EQ(writer.settle(2000, 0).disk_wait, std::chrono::steady_clock::duration::zero());

    // Still slow after the lag: the next lag is twice as long.
    *now += WriteSpeed::lag_least;
    EXPECT_EQ(writer.write(2000, pattern(2000, 1000)), DirectSink::Taken::Written);
    *now += WriteSpeed::lag_least;
    EXPECT_EQ(writer.write(3000, pattern(3000, 1000)), DirectSink::Taken::Queued);
    *now += WriteSpeed::lag_least;
    // Quick again: one quick write and the lag starts over.
    *took = {};
    EXPECT_EQ(writer.write(4000, pattern(4000, 1000)), DirectSink::Taken::Written);
    EXPECT_EQ(writer.write(5000, pattern(5000, 1000)), DirectSink::Taken::Written);
    EXPECT_EQ(pattern_mismatch(file->path(), 4000, 2000), std::nullopt);
}

// The queue takes the bytes only while the disk is slower than the
// network: once the write line writes a batch quickly again, the transfer
// thread writes again, before the lag's time is up.
TEST(DirectWrite, AQuickBatchOfTheWriteLineEndsTheLag) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    DirectWriter writer(shared, file, 0, 0, false, confirmed, [now] { return *now; });
    WriteSpeed& speed = shared->write_line.speed();
    speed.note_direct(WriteSpeed::slow_write, *now);

    struct Batch {
        std::uint64_t bytes;
        std::chrono::steady_clock::duration took;
        DirectSink::Taken next;
    };
    const Batch batches[] = {
        {1 << 20, WriteSpeed::slow_write, DirectSink::Taken::Queued},  // the disk still lags
        {4096, 1ms, DirectSink::Taken::Queued},                         // too small to tell
        {1 << 20, 1ms, DirectSink::Taken::Written},
    };
    std::uint64_t offset = 0;
    for (const Batch& batch : batches) {
        speed.note_batch(batch.bytes, batch.took);
        EXPECT_EQ(writer.write(offset, pattern(offset, 1000)), batch.next) << batch.bytes;
        offset += 1000;
    }
    EXPECT_EQ(pattern_mismatch(file->path(), 2000, 1000), std::nullopt);
    EXPECT_EQ(writer.settle(0, offset).received.accepted, offset);
}

TEST(DirectWrite, AFailedWriteIsReportedToTheWorker) {
    // Every write to /dev/full fails for want of space.
    auto full = PartFile::open("/dev/full", PartFile::Open::Existing);
    if (!full) GTEST_SKIP() << "no /dev/full";
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    DirectWriter writer(shared, *full, 0, 0, false, confirmed);
    EXPECT_EQ(writer.write(0, pattern(0, 1000)), DirectSink::Taken::Written);
    // Later bytes travel in blocks, for the worker that fails anyway.
    EXPECT_EQ(writer.write(1000, pattern(1000, 1000)), DirectSink::Taken::Queued);
    const DirectSettled settled = writer.settle(0, 2000);
    ASSERT_TRUE(settled.error);
    EXPECT_EQ(settled.error->code, std::errc::no_space_on_device);
}

TEST(DirectWrite, NothingIsWrittenOrAcceptedOnceStopped) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    auto writer = std::make_shared<DirectWriter>(shared, file, 0, 0, false, confirmed);

    // A stop while a write is under way waits for it.
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    file->set_write_hook([&](std::uint64_t, std::uint64_t) {
        entered.set_value();
        released.wait();
    });
    auto writing = std::async(std::launch::async,
                              [&] { return writer->write(0, pattern(0, 1000)); });
    entered.get_future().wait();
    std::atomic<bool> stopped{false};
    auto stopping = std::async(std::launch::async, [&] {
        writer->stop();
        stopped = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(stopped.load());
    release.set_value();
    stopping.get();
    EXPECT_EQ(writing.get(), DirectSink::Taken::Written);
    file->set_write_hook(nullptr);

    EXPECT_EQ(writer->write(1000, pattern(1000, 1000)), DirectSink::Taken::Queued);
    EXPECT_EQ(std::filesystem::file_size(file->path()), 1000u);
    EXPECT_EQ(shared->planner.remaining_in_segment(0, 1000), (1u << 20) - 1000);
}

TEST(DirectWrite, WrittenBytesAreClaimedOnlyOnceTheBlocksBeforeThemAreWritten) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto shared = shared_with_rows(1 << 20, 1 << 20);
    shared->planner.accept_received(0, 0, 2 * write_block_size, false);
    // The transfer thread wrote the second block itself.
    ASSERT_TRUE(file->write_all_at(write_block_size, pattern(write_block_size, write_block_size)));
    std::promise<void> release;
    auto released = release.get_future().share();
    file->set_write_hook([released](std::uint64_t, std::uint64_t) { released.wait(); });

    WriteQueue queue(shared, file, 0, 0, 8);
    ConnectionStats stats;
    Chunk block = BlockPool::shared().take();
    const Chunk bytes = pattern(0, write_block_size);
    block.assign(bytes.begin(), bytes.end());
    queue.push_block(std::move(block));
    EXPECT_EQ(*runtime.run(queue.after_push(stats)), false);  // the block's batch is in flight
    queue.push_written(write_block_size);
    EXPECT_EQ(queue.position(), 0u);
    EXPECT_EQ(shared->planner.saved_segments()[0].cursor, 0u);

    release.set_value();
    EXPECT_EQ(*runtime.run(queue.flush(stats)), false);
    EXPECT_EQ(queue.position(), 2 * write_block_size);
    EXPECT_EQ(shared->planner.saved_segments()[0].cursor, 2 * write_block_size);
    EXPECT_EQ(shared->pending.load(), 0u);
    EXPECT_EQ(pattern_mismatch(file->path(), 0, 2 * write_block_size), std::nullopt);
}

TEST(DirectWrite, TheMemoryBoundFollowsTheDisksSpeedBetweenFloorAndCeiling) {
    struct Case {
        std::uint64_t bytes;
        std::chrono::milliseconds took;
        std::uint64_t bound;
    };
    constexpr std::uint64_t MiB = 1 << 20;
    const Case cases[] = {
        {100 * MiB, 1000ms, 10 * MiB},             // a tenth of a second of a 100 MiB/s disk
        {4 * MiB, 1000ms, WriteSpeed::floor},      // a very slow disk
        {1024 * MiB, 100ms, WriteSpeed::ceiling},  // the page cache
        {1000, 1000ms, WriteSpeed::ceiling},       // too small to tell: unmeasured
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.bytes << " bytes in " << test.took.count());
        WriteSpeed speed;
        speed.note(test.bytes, test.took);
        EXPECT_EQ(speed.bound(), test.bound);
    }
    // Recent writes weigh most: a disk that starts to lag is seen soon.
    WriteSpeed speed;
    speed.note(1024 * MiB, 100ms);
    for (int i = 0; i < 20; ++i) speed.note(50 * MiB, 1000ms);
    EXPECT_LT(speed.bound(), 8 * MiB);
    EXPECT_TRUE(over_write_budget(8, 0, 8, 16 * MiB));   // 2 MiB a connection
    EXPECT_FALSE(over_write_budget(7, 0, 8, 16 * MiB));
}
