// One budget for the bytes received and not yet written: each running
// transfer's share and curl buffer follow the number running, a body
// queue's blocks shrink to its share, and a spent budget pauses a queue
// that holds bytes until its own reader takes them, never one that holds
// nothing (whose reader would have nothing to take and resume it with).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/http/body_queue.h"
#include "engine/http/receive_budget.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

std::vector<ReceiveBudget::Seat> seats(ReceiveBudget& budget, std::size_t count) {
    std::vector<ReceiveBudget::Seat> taken;
    for (std::size_t n = 0; n < count; ++n) taken.push_back(budget.join());
    return taken;
}

}  // namespace

TEST(ReceiveBudget, SharesAndBuffersFollowTheTransfersRunning) {
    struct Case {
        std::size_t running;
        std::size_t share;
        std::size_t buffer;
    };
    // One download's 8 connections read as much as before; beyond them the
    // buffer falls with the square of the count, never under 4 KiB.
    const Case cases[] = {
        {0, 16 * MiB, 128 * KiB},
        {8, 2 * MiB, 128 * KiB},
        {9, 16 * MiB / 9, 16 * MiB / 9 / 18},
        {16, 1 * MiB, 32 * KiB},
        {32, 512 * KiB, 8 * KiB},
        {64, 256 * KiB, 4 * KiB},
        {400, 16 * MiB / 400, 4 * KiB},
        {2400, 16 * MiB / 2400, 4 * KiB},
    };
    for (const Case& c : cases) {
        ReceiveBudget budget;  // the process's: 16 MiB
        const auto running = seats(budget, c.running);
        EXPECT_EQ(budget.share(), c.share) << c.running;
        EXPECT_EQ(budget.receive_buffer(), c.buffer) << c.running;
    }
    // A download's connections share as many parts, at most the whole.
    ReceiveBudget budget;
    const auto running = seats(budget, 16);
    EXPECT_EQ(budget.share(8), 8 * MiB);
    EXPECT_EQ(budget.share(100), 16 * MiB);
}

TEST(ReceiveBudget, ASeatCountsOnceWhetherMovedOrLeftEarly) {
    ReceiveBudget budget;
    {
        ReceiveBudget::Seat seat = budget.join();
        ReceiveBudget::Seat moved = std::move(seat);
        EXPECT_EQ(budget.running(), 1u);
        ReceiveBudget::Seat other = budget.join();
        other = std::move(moved);
        EXPECT_EQ(budget.running(), 1u);
        other.leave();
        EXPECT_EQ(budget.running(), 0u);
    }
    EXPECT_EQ(budget.running(), 0u);
}

TEST(ReceiveBudget, AQueueAmongManyFillsSmallBlocksAndThePoolKeepsNoSpares) {
    ReceiveBudget budget(1 * MiB);
    const auto running = seats(budget, 64);  // a share of 16 KiB: the least bound, 64 KiB
    BlockPool pool;
    // A spare left by a download that ran alone: among many, nothing would
    // take it again.
    Chunk spare;
    spare.reserve(BlockPool::block_bytes);
    pool.give(std::move(spare));
    ASSERT_EQ(pool.spare(), 1u);
    {
        BodyQueue queue(512 * KiB, nullptr, pool, budget);
        ASSERT_TRUE(queue.offer(pattern(0, 16 * KiB)));
        EXPECT_EQ(pool.spare(), 0u);
        ASSERT_TRUE(queue.offer(pattern(16 * KiB, 16 * KiB)));  // fills a block of 32 KiB
        EXPECT_EQ(budget.held(), 32 * KiB);
        auto taken = queue.try_take();
        ASSERT_TRUE(taken && *taken && **taken);
        EXPECT_EQ((***taken).size(), 32 * KiB);
        EXPECT_EQ((***taken).capacity(), 32 * KiB);
        // Taken by the reader: off the budget, the write queue bounds it.
        EXPECT_EQ(budget.held(), 0u);
        pool.give(std::move(***taken));
        EXPECT_EQ(pool.spare(), 0u);
        EXPECT_EQ(pool.made(), 0u);
        // A block among many grows as bytes come: a slow connection's 100
        // bytes hold the room of one of curl's writes, not the whole block.
        ASSERT_TRUE(queue.offer(pattern(32 * KiB, 100)));
        EXPECT_EQ(budget.held(), 16 * KiB);
        // It grows to the block's size as more comes, and is handed over full.
        ASSERT_TRUE(queue.offer(pattern(32 * KiB + 100, 16 * KiB)));
        EXPECT_EQ(budget.held(), 32 * KiB);
        EXPECT_FALSE(queue.try_take().has_value());
        ASSERT_TRUE(queue.offer(pattern(48 * KiB + 100, 16 * KiB - 100)));
        taken = queue.try_take();
        ASSERT_TRUE(taken && *taken && **taken);
        EXPECT_EQ(***taken, pattern(32 * KiB, 32 * KiB));
        EXPECT_EQ(budget.held(), 0u);
    }
    // A queue that goes gives back what it held.
    EXPECT_EQ(budget.held(), 0u);
}

TEST(ReceiveBudget, ASpentBudgetPausesAQueueThatHoldsBytesUntilItsOwnReaderTakes) {
    ReceiveBudget budget(256 * KiB);
    BlockPool pool;
    BodyQueue spender(1 * MiB, nullptr, pool, budget);
    std::size_t offered = 0;
    while (spender.offer(pattern(offered, 16 * KiB))) offered += 16 * KiB;
    EXPECT_GE(budget.held(), budget.total());

    int resumed = 0;
    BodyQueue other(1 * MiB, [&resumed] { ++resumed; }, pool, budget);
    // Holding nothing, it takes a write all the same: its reader then has
    // something whose taking resumes it.
    EXPECT_TRUE(other.offer(pattern(0, 16 * KiB)));
    EXPECT_FALSE(other.offer(pattern(16 * KiB, 16 * KiB)));
    EXPECT_EQ(other.pauses(), 1u);
    auto taken = other.try_take();
    ASSERT_TRUE(taken && *taken && **taken);
    EXPECT_EQ((***taken).size(), 16 * KiB);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(other.offer(pattern(16 * KiB, 16 * KiB)));

    // Once the spender's reader takes its blocks, the budget has room again.
    while (auto block = spender.try_take()) {
        if (!*block || !**block) break;
    }
    EXPECT_LT(budget.held(), budget.total());
}
