// Row 41 over the fake dialog host: "Scheduler" drawn while the App holds
// its state, with "Enter queue name" over it while that asks, and Escape
// closing it without writing anything.

#include <gtest/gtest.h>

#include "app_dialogs_fixture.h"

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

}  // namespace
}  // namespace harvel::ui::dialogs
