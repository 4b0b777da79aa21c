// When frames run: the first at once, input and wakes at once but never
// closer than a sixtieth of a second, a repaint at its deadline (the
// earliest wins), and once a second while idle, which alone asks for no
// frame; a hide asked after a show in the same frame is not undone by it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// What asks for a frame, against the idle pace or the App's tick alone,
// whose frame may keep the last one: input or a wake, and a repaint's
// deadline once it has come.
TEST_F(Paced, OnlyInputAWakeOrAComeDeadlineAskForAFrame) {
    struct Case {
        const char* what;
        std::function<void()> make;
        FramePacer::Clock::duration at;  // from the start
        bool asked;
    };
    const std::vector<Case> cases{
        {"the idle pace alone", [] {}, 1s, false},
        {"input or a wake", [&] { pacer.frame_wanted(); }, 1s, true},
        {"a deadline that has come", [&] { pacer.repaint_at(start + 500ms); }, 1s, true},
        {"a deadline still to come", [&] { pacer.repaint_at(start + 2s); }, 1s, false},
        {"a paste that gives up now", [&] { pacer.look_at(start + 1s); }, 1s, true},
        {"the App's tick, again when it asked", [&] { pacer.tick_at(start + 300ms); }, 300ms, false},
    };
    for (const Case& c : cases) {
        pacer = FramePacer{};
        pacer.frame_started(start);
        c.make();
        ASSERT_TRUE(pacer.due(start + c.at)) << c.what;
        EXPECT_EQ(pacer.asked(start + c.at), c.asked) << c.what;
        pacer.frame_started(start + c.at);
        EXPECT_FALSE(pacer.asked(start + c.at)) << c.what << ": the frame took what asked for it";
    }
}

// The App's tick asks for itself again later; at once, or from a frame's
// build, it is a frame that is asked for.
TEST_F(Paced, ALaterRepaintAskedByTheTickAsksOnlyForTheTick) {
    HostContext context(pacer, std::make_shared<WakeSignal>([] {}));
    context.set_in_tick(true);
    context.request_repaint_after(200ms);
    context.set_in_tick(false);
    EXPECT_TRUE(pacer.due(FramePacer::Clock::now() + 250ms));
    EXPECT_FALSE(pacer.asked(FramePacer::Clock::now() + 250ms));
    context.set_in_tick(true);
    context.request_repaint();
    context.set_in_tick(false);
    EXPECT_TRUE(pacer.asked(FramePacer::Clock::now())) << "a repaint at once, from the tick";
    pacer.frame_started(FramePacer::Clock::now());
    context.request_repaint_after(200ms);
    EXPECT_TRUE(pacer.asked(FramePacer::Clock::now() + 250ms)) << "from a frame's build";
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
