// The line of disk writes: later batches wait and follow in order, each
// answered on its own, a failed write reaching only its own batch.

#include "engine/transfer/write_line.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;

namespace {

asio::awaitable<WriteLine::Written> answer_of(BlockingTask<WriteLine::Written>& task) {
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
    auto first = line.submit(file, 0, {pattern(0, 1000)});
    entered.get_future().wait();
    auto second = line.submit(file, 1000, {pattern(1000, 500), pattern(1500, 500)});
    auto failing = line.submit(broken, 0, {pattern(0, 10)});
    auto third = line.submit(file, 5000, {pattern(5000, 100)});
    release.set_value();

    for (auto* task : {&first, &second, &third}) {
        WriteLine::Written written = runtime.run(answer_of(*task));
        EXPECT_TRUE(written.result);
        EXPECT_FALSE(written.blocks.empty());  // handed back for reuse
    }
    EXPECT_THROW(runtime.run(answer_of(failing)), std::runtime_error);

    EXPECT_EQ(order, (std::vector<std::uint64_t>{0, 1000, 5000}));
    EXPECT_EQ(*file->read_exact_at(0, 2000), pattern(0, 2000));
    EXPECT_EQ(*file->read_exact_at(5000, 100), pattern(5000, 100));
    EXPECT_EQ(file.use_count(), 1);
    EXPECT_EQ(broken.use_count(), 1);
}
