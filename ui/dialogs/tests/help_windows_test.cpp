// The Help menu's windows over the App: About's links wrapping to a second
// row, Tell a friend's growth and its presses, and the update window from
// the Help command (a build without a release key saying its package
// manager updates it; Retry on Enter staying open, a closed window letting
// its check go) and with a release (Download opening
// its page and closing).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/core/app.h"
#include "app/help/update_opening.h"
#include "app/tests/stand_in_opener.h"
#include "app_dialogs_fixture.h"
#include "ui/dialogs/help/about_window.h"
#include "ui/dialogs/help/help_buttons.h"
#include "ui/dialogs/help/tell_friend_window.h"
#include "ui/dialogs/help/update_window.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using help::LinkPlace;

TEST(help_windows_layout, AboutLinksWrapWhenTheyDoNotFitAndTheWindowGrowsForThem) {
    struct Case {
        std::vector<float> widths;
        std::size_t lines;
        std::vector<LinkPlace> places;
    };
    const Case cases[] = {
        // 72 + 13 + 14 = 99; each next 18 after the previous one's end.
        {{60, 70, 110}, 1, {{80, 99}, {158, 99}, {246, 99}}},
        // "Source code" would end past 404: a second row 16 lower at x 80.
        {{300, 70, 110}, 1, {{80, 99}, {80, 115}, {168, 115}}},
        // One too wide for any row stays at x 80, never moved again.
        {{400, 400, 50}, 2, {{80, 112}, {80, 128}, {80, 144}}},
    };
    for (const Case& c : cases) EXPECT_EQ(help::about_link_places(c.widths, c.lines), c.places) << c.widths[0];
    EXPECT_LT(help::about_extra_height(99), 0) << "one row after a short paragraph needs no room";
    EXPECT_EQ(help::about_extra_height(99 + 13 * 10), 47);
}

TEST(help_windows_layout, TellAFriendGrowsByALinePastFiveAndButtonsEndAtTheRight) {
    EXPECT_EQ(help::tell_friend_extra(1), 0);
    EXPECT_EQ(help::tell_friend_extra(5), 0);
    EXPECT_EQ(help::tell_friend_extra(7), 26);
    const auto measure = [](std::string_view text) { return 7.0f * static_cast<float>(text.size()); };
    const std::array<std::string_view, 3> captions{"Copy", "Email", "A caption far too long for any button"};
    const auto rects = help::help_button_places(measure, captions, 409, 136, 130);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].width(), 73);
    EXPECT_EQ(rects[2].width(), 130);
    EXPECT_EQ(rects[2].x1, 409);
    EXPECT_EQ(rects[1].x0, rects[0].x1 + 9);
    EXPECT_EQ(rects[0].y1 - rects[0].y0, 21);
}

class help_windows_app : public testing::AppDialogsTest {
protected:
    help_windows_app() : AppDialogsTest(480, 320) {}

    void command(app::CommandKind kind) {
        app::Command c;
        c.kind = kind;
        app->execute_command(c, {});
    }
    // Frames until the update window shows something else than "Checking".
    void until_answered() {
        for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
            frame_of_dialogs();
            if (!app->help_windows.updates ||
                !std::holds_alternative<app::help::Checking>(app->help_windows.updates->check))
                return;
            std::this_thread::sleep_for(10ms);
        }
    }
    const host::WindowDescription& last_shown() const { return dialogs->shown.back(); }
};

// A build without the makers' release key checks nothing: the window says
// at once that the package manager updates this copy, with OK alone.
TEST_F(help_windows_app, CheckForUpdatesWithoutAReleaseKeySaysThePackageManagerUpdatesIt) {
    if (app::help::checks_own_updates()) GTEST_SKIP() << "this build carries a release key";
    command(app::CommandKind::CheckUpdates);
    ASSERT_TRUE(app->help_windows.updates);
    EXPECT_FALSE(app->help_windows.updates->pending) << "no check runs";
    // The tests run from the build tree: a copy built from its source.
    EXPECT_EQ(app->help_windows.updates->check,
              app::help::UpdateCheck(app::help::UpdatedByPackageManager{.from_source = true}));
    EXPECT_EQ(app::help::update_buttons(app->help_windows.updates->check, false, false, app::help::TaskPhase::none),
              (app::help::UpdateButtons{.action = app::help::UpdateAction::none, .closing = "&OK",
                                        .closing_default = true}));
    frame_of_dialogs();
    EXPECT_EQ(last_shown().title, "Check for updates");
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->help_windows.updates) << "Enter is OK";
}

TEST_F(help_windows_app, AFailedCheckOffersRetryOnEnterAndAClosedWindowLetsItsCheckGo) {
    app->help_windows.updates =
        app::help::UpdateWindow{.check = app::help::CheckFailed{"the server is down"}, .pending = nullptr};
    frame_of_dialogs();
    EXPECT_EQ(last_shown().title, "Check for updates");

    frame_of_dialogs({press(host::Key::Enter)});
    ASSERT_TRUE(app->help_windows.updates) << "Enter on Retry does not close";
    EXPECT_TRUE(std::holds_alternative<app::help::Checking>(app->help_windows.updates->check));
    EXPECT_TRUE(app->help_windows.updates->pending);

    // Closed while checking: the check's slot goes with the window.
    const std::weak_ptr<app::ResultSlot<app::UpdateCheckAnswer>> running = app->help_windows.updates->pending;
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->help_windows.updates);
    for (auto until = std::chrono::steady_clock::now() + 30s;
         !running.expired() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(running.expired()) << "nobody keeps a closed window's answer";
    frame_of_dialogs();
    EXPECT_FALSE(app->help_windows.updates);
}

TEST_F(help_windows_app, AReleaseOffersDownloadWhichOpensItsPageAndCloses) {
    app::launch::StandInOpener opener;
    app::help::open_update_window_with(
        *app, {.version = "9.1.0", .date = "2027-02-03", .notes = "# Faster\n- less waiting", .page = "https://h.test/r/9.1.0"});
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(help::update_height(app->help_windows.updates->check), 250);
    // Opening again while it is open changes nothing.
    app::help::open_update_window_with(*app, {.version = "9.2.0", .date = "", .notes = "", .page = ""});
    EXPECT_EQ(std::get<app::help::AvailableUpdate>(app->help_windows.updates->check).version, "9.1.0");

    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->help_windows.updates);
    const auto calls = opener.calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"https://h.test/r/9.1.0"});
}

TEST_F(help_windows_app, AboutAndTellAFriendCloseOnTheirKeysAndTellAFriendStartsAnew) {
    command(app::CommandKind::About);
    frame_of_dialogs();
    EXPECT_EQ(last_shown().title, "About Harvel");
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->help_windows.about_open);

    command(app::CommandKind::TellFriend);
    app->help_windows.tell_friend_status = {app::help::TellFriendStatus::Kind::success, "Copied to the clipboard."};
    command(app::CommandKind::TellFriend);
    EXPECT_FALSE(app->help_windows.tell_friend_status == app::help::TellFriendStatus{})
        << "a second command while it is open keeps the status";
    frame_of_dialogs();
    EXPECT_EQ(last_shown().title, "Tell a friend");
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->help_windows.tell_friend_open);
    command(app::CommandKind::TellFriend);
    EXPECT_EQ(app->help_windows.tell_friend_status, app::help::TellFriendStatus{});
}

}  // namespace
}  // namespace harvel::ui::dialogs
