// Row 41 over the fake dialog host: "Scheduler" drawn while the App holds
// its state, with "Enter queue name" over it while that asks, and Escape
// closing it without writing anything; in a window lower than the design
// its buttons stay in view.

#include <gtest/gtest.h>

#include "app_dialogs_fixture.h"
#include "ui/dialogs/frame/pane_layout.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;

class scheduler_step : public testing::AppDialogsTest {
protected:
    scheduler_step() : AppDialogsTest(651, 505) {}
    std::vector<std::string> shown_titles() {
        std::vector<std::string> titles;
        for (const auto& shown : dialogs->shown) titles.push_back(shown.title);
        dialogs->shown.clear();
        return titles;
    }
};

TEST_F(scheduler_step, EscapeClosesWithoutAChange) {
    app->execute_command(app::command_of(app::CommandKind::NewQueue), {});
    app->list_changed = false;
    frame_of_dialogs();
    EXPECT_EQ(shown_titles(), (std::vector<std::string>{"Scheduler", "Enter queue name"}));
    app->scheduler_dialog->new_queue_name.reset();
    frame_of_dialogs();
    EXPECT_EQ(shown_titles(), std::vector<std::string>{"Scheduler"});
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->scheduler_dialog);
    EXPECT_FALSE(app->list_changed) << "opening and closing applies nothing";
    shown_titles();
    frame_of_dialogs();
    EXPECT_TRUE(shown_titles().empty());
}

// A window lower than the design (144 dpi on 1600 x 1000 leaves about 480
// points): the tree, the files list and the page give the height, the
// frame grows by the page's bar, and Close comes up with the page's bottom,
// inside the window and answering. At the design's height it stays put.
struct LowWindow {
    float width;
    float height;  // under the drawn caption when there is one
    float close_x;
    float close_y;  // the middle of Close
};

class scheduler_low : public testing::AppDialogsTest, public ::testing::WithParamInterface<LowWindow> {};

TEST_P(scheduler_low, CloseStaysInTheWindowAndAnswers) {
    const LowWindow low = GetParam();
    const float caption = theme_draws_caption() ? drawn_caption_height : 0;
    dialogs = std::make_unique<testing::FakeDialogs>(&engine(), low.width, low.height + caption);
    app->execute_command(app::command_of(app::CommandKind::Scheduler), {});
    frame_of_dialogs();
    ASSERT_TRUE(app->scheduler_dialog);
    frame_of_dialogs({move_to(low.close_x, low.close_y + caption)});
    frame_of_dialogs({button(true)});
    frame_of_dialogs({button(false)});
    EXPECT_FALSE(app->scheduler_dialog) << "Close answered at " << low.close_x << ", " << low.close_y;
}

// Close is at x 565 to 641, y 472 to 493 of the design; a lower window
// lifts it by what the body gives and moves it right by the page's bar.
INSTANTIATE_TEST_SUITE_P(heights, scheduler_low,
                         ::testing::Values(LowWindow{651, 505, 603, 482}, LowWindow{668, 480, 620, 457},
                                           LowWindow{668, 400, 620, 377}));

}  // namespace
}  // namespace harvel::ui::dialogs
