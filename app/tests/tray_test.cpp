// The tray stage against a stand-in icon on a stepped clock: the close
// button, the show/hide shortcut and a click hide into a shown tray and
// minimize without one; a start with the session waits 30 s for the tray;
// a hidden window comes back minimized once the tray has gone; memory is
// trimmed 2 s, 120 s and then every 10 minutes after hiding; the icon's
// menu commands reach the App and its state follows the App's.

#include <gtest/gtest.h>

#include "app/tests/app_rig.h"
#include "app/tray/tray_stage.h"

namespace harvel::app {
namespace {

namespace pt = platform::tray;
using namespace std::chrono_literals;

// Takes the place of the real window and only records what it is told. Commands do not change
// state: after Minimized{true} has been sent, state.minimized is still what the test set, so a
// test must set focus and minimizing by hand.
class RecordingWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void show_window() override { ++shown; }
    ViewportState viewport() const override { return state; }
    void send_viewport_command(viewport::Command command) override { commands.push_back(command); }

    ViewportState state;
    int shown = 0;
    // Grows until a test clears it. A check that a command was not sent, or was sent again, means
    // something only after a clear or with a new window.
    std::vector<viewport::Command> commands;
};

// The App owns the icon through a unique_ptr, so the test could not reach it directly. What the
// icon was told, and what it answers, therefore lives in a shared Seen that the fixture holds too.
struct StandIn final : pt::Tray {
    // The defaults describe a working tray: shown, held by the shell and not gone. Tests change
    // these fields between passes to make the tray late or lost.
    struct Seen {
        bool shown = true;
        bool gone = false;
        bool held = true;
        // Empty until set_limiter is called for the first time, which sets "never told" apart from
        // "told it is off".
        std::optional<bool> limiter;
        std::string tooltip;
        std::vector<pt::TrayEvent> commands;
    };
    explicit StandIn(std::shared_ptr<Seen> seen) : seen(std::move(seen)) {}
    void set_tooltip(std::string text) override { seen->tooltip = std::move(text); }
    void set_downloads(std::vector<pt::MenuDownload>) override {}
    void set_queue_running(bool) override {}
    void set_limiter(bool on) override { seen->limiter = on; }
    void relabel() override {}
    // Hands the queued commands over and leaves the queue empty, so each command acts in one pass
    // only.
    std::vector<pt::TrayEvent> take_commands() override { return std::exchange(seen->commands, {}); }
    bool icon_gone() const override { return seen->gone; }
    bool shown() const override { return seen->shown; }
    bool held() const override { return seen->held; }
    std::string state_text() const override { return "placed true, held by the shell true"; }
    std::optional<pt::TrayFinding> latest_finding() const override { return std::nullopt; }
    std::shared_ptr<Seen> seen;
};

class TrayStage : public test::AppRig {
protected:
    // Builds an App and runs one tray stage, which creates the icon through make. Whatever that
    // first pass should see, such as seen->held or a new window, must be set before the call.
    std::unique_ptr<App> windowed(bool hidden_start = false) {
        auto app = make_app({}, clock, true, window);
        if (hidden_start) {
            // Both flags have to be in place before the first tray stage below, so that it already
            // sees a start with the session.
            app->hidden = true;
            app->started_with_session = true;
        }
        // The lambdas hold the fixture's this pointer, so the App must not outlive the fixture;
        // the tests keep it in a local variable.
        app->tray.make = [this](pt::TrayStart start) {
            tooltip_at_start = start.tooltip;
            return std::make_unique<StandIn>(seen);
        };
        app->tray.trim_memory = [this] { trims.push_back(clock->now()); };
        tray::tray_stage(*app);
        return app;
    }
    // Searches all that was recorded since the last clear. It proves that a command was sent, not
    // how often or in which order.
    bool sent(const viewport::Command& command) const {
        return std::find(window->commands.begin(), window->commands.end(), command) != window->commands.end();
    }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::shared_ptr<StandIn::Seen> seen = std::make_shared<StandIn::Seen>();
    std::string tooltip_at_start;
    std::vector<Clock::Instant> trims;
};

TEST_F(TrayStage, TheCloseButtonHidesIntoAShownTrayMinimizesWithoutOneAndQuitsWhenNotAsked) {
    test::LogLines log;
    auto app = windowed();
    EXPECT_TRUE(log.has("tray icon shown"));
    EXPECT_EQ(tooltip_at_start, "Harvel 0.5.3");
    app->close_asked();
    EXPECT_TRUE(app->hidden);
    EXPECT_TRUE(sent(viewport::Visible{false}));
    EXPECT_TRUE(log.has("close: hidden to the notification area (tray icon: "));
    EXPECT_FALSE(app->quitting);

    // Without the clear, the Visible{false} of the first close would still be found and the check
    // further down that the window was not hidden would fail.
    window->commands.clear();
    app->show_window();
    seen->shown = false;
    seen->gone = true;
    // The first time, the window stays until the notice that Harvel keeps
    // running is read; later closes minimize at once.
    app->close_asked();
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Harvel keeps running");
    EXPECT_FALSE(sent(viewport::Minimized{true}));
    // Dismissing the notice is what carries out the postponed minimize; until then no
    // Minimized{true} may have been sent.
    app->next_notice();
    EXPECT_FALSE(app->hidden);
    EXPECT_TRUE(sent(viewport::Minimized{true}));
    EXPECT_FALSE(sent(viewport::Visible{false}));
    EXPECT_TRUE(log.has("close: no visible tray icon; minimizing to the taskbar"));
    EXPECT_FALSE(app->quitting);
    // Cleared again, or the minimize recorded after the notice would satisfy the last check
    // without a new one.
    window->commands.clear();
    app->close_asked();
    EXPECT_FALSE(app->message);
    EXPECT_TRUE(sent(viewport::Minimized{true}));

    app->settings.close_to_tray = false;
    app->close_asked();
    EXPECT_TRUE(log.has("close: quitting"));
    EXPECT_TRUE(app->quitting);
}

TEST_F(TrayStage, TheShortcutHidesAFocusedWindowShowsOthersAndMinimizesWithoutATray) {
    struct Case {
        std::optional<bool> focused;
        bool minimized;
        bool tray_shown;
        bool hides;
        bool minimizes;
        bool shows;
    };
    const Case cases[] = {
        {true, false, true, true, false, false},    // in front: into the tray
        {std::nullopt, false, true, true, false, false},  // focus unknown: as if in front
        {true, false, false, false, true, false},   // no tray: minimized
        {false, true, true, false, false, true},    // minimized: shown
        {false, false, true, false, false, true},   // behind another window: brought up
    };
    for (const Case& c : cases) {
        // A new window for each case, as commands and the shown count would otherwise carry over.
        // It must be replaced before windowed(), which hands the member to the App.
        window = std::make_shared<RecordingWindow>();
        seen->shown = c.tray_shown;
        auto app = windowed();
        // Set after windowed(), because its tray stage would hide a window that is already
        // minimized while the tray shows, and the shortcut would then meet a hidden window.
        window->state.focused = c.focused;
        window->state.minimized = c.minimized;
        tray::hotkey_pressed(*app);
        EXPECT_EQ(app->hidden, c.hides);
        EXPECT_EQ(sent(viewport::Minimized{true}), c.minimizes);
        EXPECT_EQ(window->shown > 0, c.shows);
    }
}

TEST_F(TrayStage, AClickHidesAnUncoveredWindowOrOneJustFocusedAndShowsACoveredOne) {
    auto app = windowed();
    auto covered = tray::Covered::Covered;
    // Captured by reference, so assigning to covered later changes what the next click finds.
    app->tray.covered = [&covered] { return covered; };
    window->state.focused = true;
    tray::tray_stage(*app);  // the focus is remembered
    window->state.focused = false;
    // One second is enough for the remembered focus to stop counting. Without the step the window
    // would pass as just focused, and the click would hide it although it is covered.
    clock->advance(1s);
    tray::icon_clicked(*app);
    EXPECT_EQ(window->shown, 1);  // covered, focus long gone: brought up
    EXPECT_FALSE(app->hidden);

    covered = tray::Covered::Uncovered;
    // This click takes the way of the real icon: a queued Toggle that the next stage collects,
    // instead of a direct call to icon_clicked.
    seen->commands.push_back({pt::TrayCommand::Toggle, 0});
    tray::tray_stage(*app);
    EXPECT_TRUE(app->hidden);
    // The window still counts as uncovered, but it is hidden, and that decides: the click shows
    // it.
    tray::icon_clicked(*app);
    EXPECT_EQ(window->shown, 2);
    EXPECT_FALSE(app->hidden);
}

TEST_F(TrayStage, MemoryIsTrimmedTwoSecondsThenTwoMinutesThenEveryTenMinutesAfterHiding) {
    auto app = windowed();
    app->hide_to_tray();
    const auto hidden_at = clock->now();
    // The stage runs before the clock moves, so pass n happens n seconds after hiding. The 1325
    // passes reach second 1324 and cover the trims at 2, 120, 720 and 1320; the next would be due
    // at 1920.
    for (int second = 0; second < 2 + 118 + 600 + 600 + 5; ++second) {
        tray::tray_stage(*app);
        clock->advance(1s);
    }
    ASSERT_EQ(trims.size(), 4U);
    EXPECT_EQ(trims[0] - hidden_at, 2s);
    EXPECT_EQ(trims[1] - trims[0], 118s);
    EXPECT_EQ(trims[2] - trims[1], 600s);
    EXPECT_EQ(trims[3] - trims[2], 600s);

    // Shown and hidden again: the schedule starts over.
    app->show_window();
    tray::tray_stage(*app);
    app->hide_to_tray();
    const auto again = clock->now();
    // Passes at 0, 1 and 2 seconds, just enough for the first trim of a new schedule. The old
    // schedule had nothing due so soon, so a fifth trim proves the restart.
    for (int second = 0; second < 3; ++second) {
        tray::tray_stage(*app);
        clock->advance(1s);
    }
    ASSERT_EQ(trims.size(), 5U);
    EXPECT_EQ(trims[4] - again, 2s);
}

TEST_F(TrayStage, AStartWithTheSessionStaysInTheTrayOnceItShowsElseIsMinimizedAfterThirtySeconds) {
    {
        test::LogLines log;
        // The icon counts as shown here but is not yet held by the shell, and that alone keeps the
        // wait going. Once held turns true after 3 s, the window stays hidden for good.
        seen->held = false;
        auto app = windowed(true);
        clock->advance(3s);
        seen->held = true;
        tray::tray_stage(*app);
        EXPECT_TRUE(log.has("started with the session: in the notification area (3000 ms on)"));
        EXPECT_TRUE(app->hidden);
    }
    test::LogLines log;
    window = std::make_shared<RecordingWindow>();
    seen->held = false;
    seen->shown = false;
    seen->gone = true;
    auto app = windowed(true);
    // The passes fall at 1 to 29 seconds and the wait must outlast them all. The next second makes
    // exactly 30, which already ends it. The clock still carries the 3 s from the first half, so
    // the 30000 ms in the log also show that the wait is counted from this App's own start.
    for (int second = 0; second < 29; ++second) {
        clock->advance(1s);
        tray::tray_stage(*app);
    }
    EXPECT_TRUE(app->hidden);  // the wait goes on
    clock->advance(1s);
    tray::tray_stage(*app);
    EXPECT_TRUE(log.has("started with the session: no notification area within 30 s of the icon: minimized "
                        "(30000 ms on)"));
    EXPECT_FALSE(app->hidden);
    EXPECT_TRUE(sent(viewport::Visible{true}));
    EXPECT_TRUE(sent(viewport::Minimized{true}));
}

TEST_F(TrayStage, AHiddenWindowComesBackMinimizedOnceTheTrayHasGone) {
    test::LogLines log;
    auto app = windowed();
    app->hide_to_tray();
    tray::tray_stage(*app);
    EXPECT_TRUE(app->hidden);
    seen->shown = false;
    seen->gone = true;
    // No time passes between losing the tray and this pass: the window comes back at once, without
    // the 30 s allowed to a start with the session.
    tray::tray_stage(*app);
    EXPECT_FALSE(app->hidden);
    EXPECT_TRUE(sent(viewport::Minimized{true}));
    EXPECT_TRUE(log.has(
        "hidden, and the shell has no tray icon of Harvel's: back in the taskbar, minimized"));
}

TEST_F(TrayStage, MinimizingHidesIntoTheTrayOnlyWhileItShowsAndTheSettingAsks) {
    auto app = windowed();
    window->state.minimized = true;
    tray::tray_stage(*app);
    EXPECT_TRUE(app->hidden);

    app->show_window();
    // A pass with the window restored lies between the two, so the second minimizing is a new
    // change for the stage to see. The tray still shows then, which leaves the setting as the only
    // reason not to hide.
    window->state.minimized = false;
    tray::tray_stage(*app);
    app->settings.minimize_to_tray = false;
    window->state.minimized = true;
    tray::tray_stage(*app);
    EXPECT_FALSE(app->hidden);
}

TEST_F(TrayStage, MenuCommandsReachTheAppAndTheIconFollowsItsState) {
    test::LogLines log;
    auto app = windowed();
    // An empty optional does not equal false, so this also proves that the first stage told the
    // icon the limiter's state.
    EXPECT_EQ(seen->limiter, false);
    // Both commands are taken in a single pass. The second field is the download's id, and the log
    // names it for ShowDownload only.
    seen->commands = {{pt::TrayCommand::LimiterOn, 0}, {pt::TrayCommand::ShowDownload, 7}};
    tray::tray_stage(*app);
    EXPECT_TRUE(app->settings.speed_limit_on);
    EXPECT_TRUE(log.has("tray: LimiterOn"));
    EXPECT_TRUE(log.has("tray: ShowDownload(7)"));
    tray::tray_stage(*app);
    EXPECT_EQ(seen->limiter, true);
    EXPECT_EQ(seen->tooltip, "Harvel 0.5.3");
    // The count adds a second line to the tooltip, which had just the name and version while
    // nothing was waiting.
    app->finished_while_snoozed = 2;
    tray::tray_stage(*app);
    EXPECT_EQ(seen->tooltip, "Harvel 0.5.3\n2 downloads finished");

    seen->commands = {{pt::TrayCommand::Scheduler, 0}};
    tray::tray_stage(*app);
    EXPECT_TRUE(app->scheduler_dialog) << "the scheduler window opens";

    // Exit quits although close_to_tray is left at its default, with which the close button would
    // only hide the window.
    seen->commands = {{pt::TrayCommand::Exit, 0}};
    tray::tray_stage(*app);
    EXPECT_TRUE(app->quitting);
}

}  // namespace
}  // namespace harvel::app
