// The first-frame watch's count: only time outside the program's own code
// counts, an unwatched attempt counts nothing, and the count stops for
// good once the first frame is noticed.

#include <gtest/gtest.h>

#include "ui/host/renderer/first_frame_watch.h"

namespace harvel::ui::host {
namespace {

using namespace std::chrono_literals;

TEST(FirstFrameWatch, OnlyTimeOutsideOurOwnCodeCounts) {
    FirstFrameWatch watch;
    const auto start = WatchClock::now();
    watch.begin_attempt(true, start);
    watch.enter_own_code(start + 100ms);  // GLFW and the driver until here
    watch.leave_own_code(start + 5100ms);  // building the App: not counted
    watch.enter_own_code(start + 5300ms);
    watch.leave_own_code(start + 5400ms);
    EXPECT_EQ(watch.api_time(start + 5500ms), 400ms);
    watch.leave_own_code(start + 5600ms);  // a second leave keeps the first mark
    EXPECT_EQ(watch.api_time(start + 5700ms), 600ms);

    EXPECT_TRUE(watch.notice_first_frame());
    EXPECT_FALSE(watch.notice_first_frame()) << "once per process";
    watch.enter_own_code(start + 9000ms);
    EXPECT_EQ(watch.api_time(start + 9000ms), 3900ms) << "nothing is booked after the first frame";
}

TEST(FirstFrameWatch, AnUnwatchedAttemptCountsNothing) {
    FirstFrameWatch watch;
    const auto start = WatchClock::now();
    watch.begin_attempt(false, start);
    watch.leave_own_code(start);
    watch.enter_own_code(start + 1s);
    EXPECT_EQ(watch.api_time(start + 2s), std::nullopt);
}

TEST(FirstFrameWatch, TheLogLine) {
    EXPECT_EQ(first_frame_line(412ms, 180ms), "first frame drawn, 412 ms after start (180 ms of it counted for the API)");
    EXPECT_EQ(first_frame_line(412ms, std::nullopt), "first frame drawn, 412 ms after start");
}

}  // namespace
}  // namespace harvel::ui::host
