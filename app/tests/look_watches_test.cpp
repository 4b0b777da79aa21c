// The look watches' one thread over cells of the test's own, on a poll
// interval so long that only the ask can bring the theme files' first cycle.

#include "app/watch/look_watches.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace harvel::app::lookwatch {
namespace {

using namespace std::chrono_literals;

TEST(LookWatches, OneThreadRunsTheLookAndFromTheirFirstAskTheThemeFilesAndEndsWhenBothStop) {
    LookWatches watches;
    std::thread thread([&watches] { watches.run(1h); });
    ASSERT_TRUE(watches.look->read_first(30s)) << "the look's first cycle";
    EXPECT_FALSE(watches.themes->read()) << "no theme files' cycle before they are asked for";
    watches.follow_theme_files();
    EXPECT_EQ(watches.themes->wait_past(0, 30s), 1u) << "the ask wakes the waiting thread";
    watches.follow_theme_files();  // later asks change nothing
    watches.stop();
    thread.join();
    EXPECT_TRUE(watches.look->read());
}

// A program that never showed the themes' list still ends the thread: the
// theme files' watch, never followed, ends with its cell.
TEST(LookWatches, StopEndsTheThreadWhenTheThemeFilesWereNeverAskedFor) {
    // Shared with the thread, which a failure leaves running.
    auto watches = std::make_shared<LookWatches>();
    auto ended = std::make_shared<std::promise<void>>();
    std::thread thread([watches, ended] {
        watches->run(1h);
        ended->set_value();
    });
    ASSERT_TRUE(watches->look->read_first(30s)) << "the look's first cycle";
    watches->stop();
    const bool ends = ended->get_future().wait_for(30s) == std::future_status::ready;
    EXPECT_TRUE(ends) << "the thread ended after stop";
    if (ends) {
        thread.join();
    } else {
        thread.detach();
    }
}

}  // namespace
}  // namespace harvel::app::lookwatch
