// The line of disk writes: later batches wait and follow in order, each
// answered on its own, a failed write reaching only its own batch.

#include "engine/transfer/write_line.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;

namespace {

asio::awaitable<IoResult> answer_of(BlockingTask<IoResult>& task) {
    co_return co_await task.wait();
}

}  // namespace

// While one batch is being written, later ones wait in the line and are
// written after it in the order they came, each answered on its own task: a
// write that throws answers its own task only, and the line holds no part
// file once everything is answered.
TEST(WriteLine, LaterBatchesFollowInTurnEachWithItsOwnAnswer) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    auto broken = open_part(folder.path() / "broken");

    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<std::uint64_t> order;
    file->set_write_hook([&, first = true](std::uint64_t offset, std::uint64_t) mutable {
        {
            std::lock_guard lock(mutex);
            order.push_back(offset);
        }
        if (std::exchange(first, false)) {
            entered.set_value();
            released.wait();
        }
    });
    broken->set_write_hook([](std::uint64_t, std::uint64_t) { throw std::runtime_error("boom"); });

    WriteLine line;
    BlockPool pool;
    auto first = line.submit(file, 0, {pattern(0, 1000)}, pool);
    entered.get_future().wait();
    auto second = line.submit(file, 1000, {pattern(1000, 500), pattern(1500, 500)}, pool);
    auto failing = line.submit(broken, 0, {pattern(0, 10)}, pool);
    auto third = line.submit(file, 5000, {pattern(5000, 100)}, pool);
    release.set_value();

    for (auto* task : {&first, &second, &third}) EXPECT_TRUE(runtime.run(answer_of(*task)));
    EXPECT_THROW(runtime.run(answer_of(failing)), std::runtime_error);

    EXPECT_EQ(order, (std::vector<std::uint64_t>{0, 1000, 5000}));
    EXPECT_EQ(*file->read_exact_at(0, 2000), pattern(0, 2000));
    EXPECT_EQ(*file->read_exact_at(5000, 100), pattern(5000, 100));
    EXPECT_EQ(file.use_count(), 1);
    EXPECT_EQ(broken.use_count(), 1);
}

// A batch's blocks are back in the pool once it is written, before anyone
// has taken the answer: a worker that looks only at its next block must not
// keep written blocks out of use until then.
TEST(WriteLine, WrittenBlocksGoBackToThePoolBeforeTheAnswerIsTaken) {
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    BlockPool pool;
    std::vector<WriteLine::Block> blocks;
    for (std::uint64_t i = 0; i < 2; ++i) {
        WriteLine::Block block = pool.take();
        const auto bytes = pattern(i * 1000, 1000);
        block.assign(bytes.begin(), bytes.end());
        blocks.push_back(std::move(block));
    }
    ASSERT_EQ(pool.made(), 2u);

    WriteLine line;
    auto task = line.submit(file, 0, std::move(blocks), pool);
    while (!task.ready()) std::this_thread::yield();

    const WriteLine::Block again[] = {pool.take(), pool.take()};
    EXPECT_EQ(pool.made(), 2u);  // both came from the written batch
    for (const auto& block : again) EXPECT_TRUE(block.empty());
    EXPECT_EQ(*file->read_exact_at(0, 2000), pattern(0, 2000));
}
