// The rows' tools are found on a thread of their own: an ask never waits
// for the search, a start takes only an answer of a search begun after it
// asked (an ask while one runs gets another after it), and a search with
// no thread to run on is no answer, so that it can be asked for again.

#include "app/launch/tool_finds.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace harvel::app::launch {
namespace {

using namespace std::chrono_literals;

// Counts the wakes, and waits for them.
struct Wakes {
    std::mutex lock;
    std::condition_variable came;
    int count = 0;

    WakeFunction function() {
        return wake_calling([this] {
            const std::lock_guard guard(lock);
            ++count;
            came.notify_all();
        });
    }
    bool wait_for(int wanted) {
        std::unique_lock held(lock);
        return came.wait_for(held, 10s, [&] { return count >= wanted; });
    }
};

FoundTools numbered(int search) { return {tools::Installed{std::to_string(search), "/bin/yt-dlp"}, {}, {}}; }

TEST(ToolFinds, TheSearchRunsApartAndALaterAskGetsALaterSearch) {
    Wakes wakes;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex lock;
    std::vector<std::thread::id> searched_on;
    ToolFinds finds(wakes.function(), [&](const std::filesystem::path&) {
        int search = 0;
        {
            const std::lock_guard guard(lock);
            searched_on.push_back(std::this_thread::get_id());
            search = static_cast<int>(searched_on.size());
        }
        if (search == 1) released.wait();
        return numbered(search);
    });
    const auto first_ask = ToolFinds::Clock::now();
    finds.ask("/tools");  // returns while its search waits
    EXPECT_TRUE(finds.busy());
    const auto second_ask = ToolFinds::Clock::now();
    finds.ask("/tools");
    EXPECT_EQ(finds.answer_since("/tools", first_ask), std::nullopt);
    release.set_value();
    ASSERT_TRUE(wakes.wait_for(2));
    EXPECT_EQ(finds.answer_since("/tools", second_ask), numbered(2)) << "the search begun after the second ask";
    EXPECT_EQ(finds.answer_since("/other tools", first_ask), std::nullopt);
    EXPECT_EQ(finds.answer_since("/tools", ToolFinds::Clock::now() + 1h), std::nullopt);
    EXPECT_FALSE(finds.busy());
    const std::lock_guard guard(lock);
    ASSERT_EQ(searched_on.size(), 2u);
    for (const std::thread::id id : searched_on) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ToolFinds, ASearchWithoutAThreadIsNoAnswerAndCanBeAskedAgain) {
    Wakes wakes;
    int starts = 0;
    const ThreadStart fails_once = [&](const std::string& name, Job job) -> std::expected<void, std::string> {
        if (++starts == 1) return std::unexpected(std::string("no threads left"));
        return start_detached_thread(name, std::move(job));
    };
    ToolFinds finds(wakes.function(), [](const std::filesystem::path&) { return numbered(1); }, fails_once);
    const auto asked = ToolFinds::Clock::now();
    finds.ask("/tools");
    EXPECT_FALSE(finds.busy());
    EXPECT_EQ(finds.answer_since("/tools", asked), std::nullopt);
    finds.ask("/tools");
    ASSERT_TRUE(wakes.wait_for(1));
    EXPECT_EQ(finds.answer_since("/tools", asked), numbered(1));
}

}  // namespace
}  // namespace harvel::app::launch
