// When frames run: the first at once, input and wakes at once but never
// closer than a sixtieth of a second, a repaint at its deadline (the
// earliest wins), and once a second while idle; a hide asked after a show
// in the same frame is not undone by it.

#include <gtest/gtest.h>

#include "ui/host/frame/frame_pacer.h"
#include "ui/host/frame/host_context.h"

namespace harvel::ui::host {
namespace {

using namespace std::chrono_literals;

struct Paced : ::testing::Test {
    FramePacer pacer;
    FramePacer::Clock::time_point start = FramePacer::Clock::now();
    void SetUp() override {
        ASSERT_TRUE(pacer.due(start)) << "the first frame runs at once";
        pacer.frame_started(start);
    }
};

TEST_F(Paced, IdleRunsOnceASecond) {
    EXPECT_FALSE(pacer.due(start + 999ms));
    EXPECT_EQ(pacer.wait_from(start + 400ms), 600ms);
    EXPECT_TRUE(pacer.due(start + 1s));
}

TEST_F(Paced, InputRunsAtOnceButNotCloserThanTheFrameGap) {
    pacer.frame_wanted();
    EXPECT_FALSE(pacer.due(start + 10ms));
    EXPECT_EQ(pacer.wait_from(start + 10ms), FramePacer::least_gap - 10ms);
    EXPECT_TRUE(pacer.due(start + 17ms));
    pacer.frame_started(start + 17ms);
    EXPECT_FALSE(pacer.due(start + 40ms)) << "what was wanted is taken by the frame";
}

TEST_F(Paced, TheEarliestRepaintWins) {
    pacer.repaint_at(start + 300ms);
    pacer.repaint_at(start + 100ms);
    pacer.repaint_at(start + 200ms);
    EXPECT_EQ(pacer.wait_from(start), 100ms);
    pacer.frame_started(start + 100ms);
    EXPECT_EQ(pacer.wait_from(start + 100ms), 1s) << "a passed deadline is spent; later ones were given up";
}

TEST_F(Paced, AnAnimationRunsAtSixtyFramesASecondAtMost) {
    auto now = start;
    int frames = 0;
    // A body that asks for a repaint at once every frame, for a second.
    pacer.repaint_at(start);
    for (; now < start + 1s; now += 1ms) {
        if (!pacer.due(now)) continue;
        pacer.frame_started(now);
        pacer.repaint_at(now);
        ++frames;
    }
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 60);
}

TEST(WakeSignal, AWakeIsTakenOnceAndPostsUntilClosed) {
    int posted = 0;
    WakeSignal signal([&posted] { ++posted; });
    EXPECT_FALSE(signal.take());
    signal.request_frame();
    signal.request_frame();
    EXPECT_TRUE(signal.take());
    EXPECT_FALSE(signal.take());
    signal.close();
    signal.request_frame();
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(signal.take()) << "the flag still counts after the window system went";
}

TEST_F(Paced, AHideAfterAShowInOneFrameWinsAndAShowAfterItStays) {
    HostContext context(pacer, std::make_shared<WakeSignal>([] {}));
    context.show_window();
    context.send_viewport_command(app::viewport::Visible{false});
    EXPECT_FALSE(context.take_show_asked()) << "the hide is not undone at the next frame";
    EXPECT_EQ(context.take_viewport_commands(), (std::vector<app::viewport::Command>{app::viewport::Visible{false}}));
    context.show_window();
    context.send_viewport_command(app::viewport::Minimized{true});
    EXPECT_FALSE(context.take_show_asked());
    EXPECT_EQ(context.take_viewport_commands(),
              (std::vector<app::viewport::Command>{app::viewport::Visible{true}, app::viewport::Minimized{true}}))
        << "shown, minimized";
    context.send_viewport_command(app::viewport::Visible{false});
    context.show_window();
    EXPECT_TRUE(context.take_show_asked()) << "a show after the hide comes after it";
    context.show_window();
    context.send_viewport_command(app::viewport::Maximized{true});
    EXPECT_TRUE(context.take_show_asked());
}

}  // namespace
}  // namespace harvel::ui::host
