// The wake function: dropped while no one runs the frames, then delivered
// to the one requester installed, from any thread.

#include "app/wake/wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace harvel::app {
namespace {

struct CountingRequester : FrameRequester {
    std::atomic<int> frames{0};
    void request_frame() override { ++frames; }
};

TEST(Wake, AWakeBeforeTheHandleIsFilledIsDroppedAndNotRemembered) {
    const auto handle = WakeHandle::make_empty();
    const WakeFunction wake(handle);
    wake();
    wake.as_callable()();
    const auto window = std::make_shared<CountingRequester>();
    EXPECT_TRUE(handle->fill(window));
    EXPECT_EQ(window->frames, 0);
    WakeFunction(nullptr).wake();  // a function without a handle does nothing either
}

TEST(Wake, WakesFromAnyThreadReachTheFirstInstalledRequester) {
    const auto handle = WakeHandle::make_empty();
    const auto window = std::make_shared<CountingRequester>();
    const auto later = std::make_shared<CountingRequester>();
    ASSERT_TRUE(handle->fill(window));
    EXPECT_FALSE(handle->fill(later));

    constexpr int threads = 8;
    constexpr int wakes_each = 100;
    std::vector<std::thread> wakers;
    for (int n = 0; n < threads; ++n) {
        wakers.emplace_back([wake = WakeFunction(handle)] {
            for (int i = 0; i < wakes_each; ++i) wake();
        });
    }
    for (auto& waker : wakers) waker.join();
    EXPECT_EQ(window->frames, threads * wakes_each);
    EXPECT_EQ(later->frames, 0);
}

}  // namespace
}  // namespace harvel::app
