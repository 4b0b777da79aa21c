// A background look-up handed over to the job that waits for it, with
// real waiting threads, and the budget that drops the oldest answers.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/video/shared_lookup.h"

namespace harvel::tools {
namespace {

using Clock = SharedLookup::Clock;
// 1,048,576 bytes. The tests below rely on a default budget that holds four answers of 8 MiB, 32
// MiB together, but not a fifth.
constexpr std::uint64_t mib = 1ull << 20;

std::shared_ptr<SharedLookup> fresh(const std::shared_ptr<LookupBudget>& budget) {
    return SharedLookup::create(Clock::now(), budget);
}

// A waiter on its own thread, as the video job waits.
std::future<SharedLookup::Answer> waiter(const std::shared_ptr<SharedLookup>& record) {
    // The lambda holds its own shared_ptr, so the record lives as long as the wait does. The
    // deadline of one minute ends the wait if no answer comes, and the empty second argument means
    // there is no stop check.
    return std::async(std::launch::async, [record] { return record->wait(Clock::now() + std::chrono::minutes(1), {}); });
}

TEST(SharedLookupRecord, WaitersGetTheAnswer) {
    const auto budget = std::make_shared<LookupBudget>();
    const auto record = fresh(budget);
    std::vector<std::future<SharedLookup::Answer>> waiting;
    for (int i = 0; i < 3; ++i) waiting.push_back(waiter(record));
    // One finish() has to wake the three waiters. Its second argument comes back as
    // without_cookies.
    std::thread finisher([record] { record->finish(R"({"title":"x"})", true); });
    for (auto& one : waiting) {
        const auto answer = one.get();
        EXPECT_EQ(answer.state, LookupState::Done);
        EXPECT_TRUE(answer.without_cookies);
        ASSERT_TRUE(answer.info_json);
        EXPECT_EQ(*answer.info_json, R"({"title":"x"})");
    }
    finisher.join();
    // Abandoning a finished record changes nothing: the first end state stays.
    record->abandon();
    EXPECT_EQ(record->answer().state, LookupState::Done);
}

TEST(SharedLookupRecord, AbandonedStaysDropped) {
    const auto budget = std::make_shared<LookupBudget>();
    const auto record = fresh(budget);
    auto waiting = waiter(record);
    std::thread([record] { record->abandon(); }).join();
    EXPECT_EQ(waiting.get().state, LookupState::Dropped);
    // An answer that comes after abandon() is thrown away, so the state stays Dropped and no text
    // is kept.
    record->finish("{}", false);
    const auto answer = record->answer();
    EXPECT_EQ(answer.state, LookupState::Dropped);
    EXPECT_FALSE(answer.info_json);
}

TEST(SharedLookupRecord, TextOverEightMibIsNeverKept) {
    const auto budget = std::make_shared<LookupBudget>();
    const auto record = fresh(budget);
    auto waiting = waiter(record);
    // 9 MiB is over the limit for one answer, and the waiter is woken with Dropped instead of
    // being left to its deadline. Exactly 8 MiB, as in the loop below, is still kept.
    std::thread([record] { record->finish(std::string(9 * mib, 'x'), false); }).join();
    EXPECT_EQ(waiting.get().state, LookupState::Dropped);
    EXPECT_FALSE(record->answer().info_json);
    // Nothing entered the budget: four full answers still fit beside it.
    std::vector<std::shared_ptr<SharedLookup>> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(fresh(budget));
        kept.back()->finish(std::string(8 * mib, 'y'), false);
    }
    for (const auto& one : kept) EXPECT_EQ(one->answer().state, LookupState::Done);
}

TEST(SharedLookupRecord, BudgetDropsTheOldestAnswer) {
    const auto budget = std::make_shared<LookupBudget>();
    std::vector<std::shared_ptr<SharedLookup>> records;
    for (int i = 0; i < 5; ++i) records.push_back(fresh(budget));
    for (int i = 0; i < 4; ++i) records[i]->finish(std::string(8 * mib, 'a'), false);
    // Four answers fill 32 MiB and the fifth makes 40, so dropping records[0] alone brings the sum
    // back to 32.
    std::thread fifth([&] { records[4]->finish(std::string(8 * mib, 'b'), false); });
    fifth.join();
    EXPECT_EQ(records[0]->answer().state, LookupState::Dropped);
    EXPECT_FALSE(records[0]->answer().info_json);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(records[i]->answer().state, LookupState::Done) << i;
}

TEST(SharedLookupRecord, ASingleEntryIsNeverEvicted) {
    // With a budget of 16 bytes a text of 1024 is far over, but it is the sole entry and stays.
    const auto budget = std::make_shared<LookupBudget>(16);
    const auto record = fresh(budget);
    record->finish(std::string(1024, 'z'), false);
    EXPECT_EQ(record->answer().state, LookupState::Done);
    // A record nobody holds any more leaves the queue and counts no longer.
    fresh(budget)->finish("0123456789", false);
    const auto last = fresh(budget);
    // 1024 + 10 bytes are over 16, so the older record is dropped. The 10 bytes that remain fit.
    last->finish("0123456789", false);
    EXPECT_EQ(record->answer().state, LookupState::Dropped);
    EXPECT_EQ(last->answer().state, LookupState::Done);
}

TEST(SharedLookupRecord, WaitEndsOnStopAndDeadline) {
    const auto budget = std::make_shared<LookupBudget>();
    const auto record = fresh(budget);
    std::atomic<bool> stop{false};
    auto stopped = std::async(std::launch::async, [&] {
        // The deadline is five minutes off, so an early return comes from the stop check. The
        // state is Pending, not Dropped: giving up the wait does not end the look-up.
        return record->wait(Clock::now() + std::chrono::minutes(5), [&] { return stop.load(); });
    });
    stop = true;
    EXPECT_EQ(stopped.get().state, LookupState::Pending);
    // A deadline that has already been reached returns the present state at once.
    EXPECT_EQ(record->wait(Clock::now(), {}).state, LookupState::Pending);
}

}  // namespace
}  // namespace harvel::tools
