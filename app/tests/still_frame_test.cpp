// Whether a tick of the idle pace keeps the main window's last frame: only
// when nothing that frame showed can have changed. Each step changes the
// App as a tick, a job or a request would, then a tick runs and the frame
// is built, as the window does when a tick is not still.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;
using StillFrame = test::AppRig;

TEST_F(StillFrame, ATickKeepsTheFrameOnlyWhenNothingItShowsChanged) {
    // 08:00 local time: the queue below starts at 08:01.
    auto clock = std::make_shared<test::ManualClock>(8 * 3600);
    auto app = make_app({}, clock, true);
    // A finished download's dialog would wait for its window.
    app->settings.show_complete = false;
    const std::uint64_t quick = add_row(*app, "/file.bin", "quick.bin").id;
    const std::uint64_t slow = add_row(*app, "/file.bin?rate=300000", "slow.bin").id;
    app->find_item(slow)->status = model::Status::Stopped;
    app->queues.front().items = {slow};
    app->run_command();
    EXPECT_FALSE(app->frame_still()) << "no frame was built yet";
    app->update({});

    struct Step {
        const char* what;
        std::function<void()> make;
        bool still;        // the tick after the change
        bool still_after;  // a tick after the frame that showed it
    };
    const std::vector<Step> steps{
        {"nothing happens", [] {}, true, true},
        {"seconds pass", [&] { clock->advance(5s); }, true, true},
        {"a download runs to its end", [&] { app->start_download(quick, false); tick_until_idle(*app, quick); },
         false, true},
        {"a row arrives", [&] { add_row(*app, "/file.bin", "more.bin"); }, false, true},
        {"a row is selected", [&] { app->selection.selected.push_back(quick); }, false, true},
        {"a notice waits to show", [&] { app->push_notice("Harvel", "a notice"); }, false, false},
        {"the notice still shows", [] {}, false, false},
        {"the notice closed", [&] { app->next_notice(); }, false, true},
        {"a queue starts at its time, its row runs",
         [&] {
             app->queues.front().schedule.start_at = model::TimeOfDay{8, 1, 0};
             app->run_command();
             clock->advance(60s);
         },
         false, false},
        {"the queue is stopped",
         [&] {
             app->stop_queue(0);
             tick_until_idle(*app, slow);
             app->queues.front().schedule.start_at.reset();
         },
         false, true},
    };
    for (const Step& step : steps) {
        step.make();
        app->run_command();
        EXPECT_EQ(app->frame_still(), step.still) << step.what;
        if (!step.still) app->update({});
        app->run_command();
        EXPECT_EQ(app->frame_still(), step.still_after) << step.what << ", after its frame";
    }
}

}  // namespace
}  // namespace harvel::app
