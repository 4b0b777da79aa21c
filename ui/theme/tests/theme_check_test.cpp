// The frame update's theme check on a clock of the test's own: every 2 s,
// at once when a watch reports or a dark-mode setting changed, and what it
// asks of the windows when the palette in use changed or the desktop's
// wish for access letters always drawn did.

#include <gtest/gtest.h>

#include "ui/theme/desktop_letters.h"
#include "ui/theme/publication.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {
namespace {

using namespace std::chrono_literals;
using Clock = ThemeCheck::Clock;

// A pretend desktop with its windows. Tests set the first four fields, which the sources and hooks
// read when called; the counters and the optional values record what a check asked for, an empty
// optional meaning that nothing was set yet.
struct Desk {
    bool reported = false;
    bool desktop_dark = false;
    bool letters_always = false;
    bool window_found = true;
    int restyled = 0;
    int dark_mode_applied = 0;
    int title_bars = 0;
    int repaints = 0;
    std::optional<bool> title_dark;
    std::optional<bool> menus_dark;

    // The lambdas hold a pointer to this Desk, so it must outlive the check and stay where it is.
    // Reading a watch report also clears it, so one report brings on one check.
    CheckSources sources() {
        return {
            .watchers_changed = [this] { return std::exchange(reported, false); },
            .desktop_dark = [this] { return desktop_dark; },
            .pywal_snapshot = [] { return std::nullopt; },
            .desktop_letters_always = [this] { return letters_always; },
        };
    }
    CheckHooks hooks() {
        return {
            .restyle = [this] { ++restyled; },
            .apply_dark_mode = [this] { ++dark_mode_applied; },
            .set_title_bar =
                [this](bool dark) {
                    // Counted before the window is looked at, so failed tries count too. The
                    // returned value tells the check whether the title bar was really set.
                    ++title_bars;
                    if (window_found) title_dark = dark;
                    return window_found;
                },
            .set_menu_dark_mode = [this](bool dark) { menus_dark = dark; },
            .repaint = [this] { ++repaints; },
        };
    }
};

constexpr DarkModeSettings follow_desktop{.always_dark = false, .dark_mode_support = true};

class ThemeCheckTest : public ::testing::Test {
protected:
    // The published theme and the dark flag outlast a single test. The flag starts dark while Desk
    // starts light, so a first check with the default Desk changes the flag and asks for one
    // repaint.
    void SetUp() override {
        publish(classic_theme());
        set_dark_mode(true);
    }
    // Puts back the flags a test may have changed, so that the next one does not depend on the
    // order of running.
    void TearDown() override {
        set_dark_mode(true);
        set_desktop_letters_always(false);
    }

    // Must be declared before `check`, whose sources point into it: members are built in this
    // order and destroyed in reverse.
    Desk desk;
    ThemeCheck check{desk.sources()};
    Clock::time_point start = Clock::now();
    // Time is passed in as an offset from `start`, so no test has to sleep. The offsets count from
    // the start, not from the previous call.
    bool run_at(std::chrono::milliseconds since_start, DarkModeSettings settings = follow_desktop) {
        return check.run(settings, start + since_start, desk.hooks());
    }
};

// The wait counts from the last check that ran: 2001 ms passes the limit, and 3000 ms is then only
// 999 ms later.
TEST_F(ThemeCheckTest, ChecksAtTheFirstFrameThenEveryTwoSecondsExclusive) {
    EXPECT_TRUE(run_at(0ms));
    EXPECT_FALSE(run_at(1000ms));
    EXPECT_FALSE(run_at(2000ms)) << "2 s exactly is too early";
    EXPECT_TRUE(run_at(2001ms));
    EXPECT_FALSE(run_at(3000ms));
}

// The report at 100 ms is used up by its check, so 200 ms is quiet again; the forced check at 300
// ms needs no report.
TEST_F(ThemeCheckTest, AWatchReportOrAForcedCheckRunsAtOnce) {
    EXPECT_TRUE(run_at(0ms));
    desk.reported = true;
    EXPECT_TRUE(run_at(100ms));
    EXPECT_FALSE(run_at(200ms));
    check.force();
    EXPECT_TRUE(run_at(300ms));
}

TEST_F(ThemeCheckTest, TogglingADarkModeSettingForcesTheNextCheck) {
    EXPECT_TRUE(run_at(0ms));
    EXPECT_FALSE(run_at(100ms));
    // Only 200 ms have passed, so the changed setting alone causes this check. The desktop is
    // still light, so the dark flag comes from `always_dark`.
    EXPECT_TRUE(run_at(200ms, {.always_dark = true, .dark_mode_support = true}));
    EXPECT_TRUE(dark_mode());
    EXPECT_FALSE(run_at(300ms, {.always_dark = true, .dark_mode_support = true}));
    EXPECT_TRUE(run_at(400ms, follow_desktop));
    EXPECT_FALSE(dark_mode());
}

TEST_F(ThemeCheckTest, TheDesktopsLookChangesThePaletteOnceWithinTwoSeconds) {
    // Matches the flag from SetUp, so the first check sets the title bar but finds no change to
    // repaint for.
    desk.desktop_dark = true;
    run_at(0ms);
    EXPECT_TRUE(dark_mode());
    EXPECT_EQ(desk.title_dark, true);
    EXPECT_EQ(desk.repaints, 0) << "nothing changed at the first check";
    // The first check may already have applied the mode, so later counts are taken relative to
    // this one.
    const int applied = desk.dark_mode_applied;

    desk.desktop_dark = false;
    EXPECT_FALSE(run_at(1500ms));
    EXPECT_TRUE(dark_mode()) << "not before the next check";
    EXPECT_TRUE(run_at(2100ms));
    EXPECT_FALSE(dark_mode());
    EXPECT_EQ(desk.dark_mode_applied, applied + 1);
    EXPECT_EQ(desk.title_dark, false);
    EXPECT_EQ(desk.menus_dark, false);
    EXPECT_EQ(desk.repaints, 1);

    EXPECT_TRUE(run_at(4200ms));
    EXPECT_EQ(desk.dark_mode_applied, applied + 1) << "an unchanged look is left alone";
    EXPECT_EQ(desk.repaints, 1);
    EXPECT_EQ(desk.restyled, 0) << "nothing was published";
}

TEST_F(ThemeCheckTest, TheTitleBarIsTriedAtEachCheckUntilTheWindowIsFound) {
    // The failed tries at 0 and 2100 ms make two, and the success at 4200 ms makes three. At 6300
    // ms the look is unchanged and the bar already set, so there is no fourth.
    desk.window_found = false;
    run_at(0ms);
    run_at(2100ms);
    EXPECT_EQ(desk.title_bars, 2);
    EXPECT_FALSE(desk.title_dark);
    desk.window_found = true;
    run_at(4200ms);
    EXPECT_EQ(desk.title_dark, false);
    run_at(6300ms);
    EXPECT_EQ(desk.title_bars, 3);
    EXPECT_EQ(desk.repaints, 1) << "only the flag's change at the first check asks for a frame";
}

TEST_F(ThemeCheckTest, TheDesktopsWishForLettersAlwaysDrawnIsFollowedAtTheNextCheck) {
    run_at(0ms);
    EXPECT_FALSE(desktop_letters_always());
    // The first check already asked for a repaint when the flag went from dark to light, so the
    // wish's own repaints are counted from here.
    const int repaints = desk.repaints;

    desk.letters_always = true;
    EXPECT_FALSE(run_at(1500ms));
    EXPECT_FALSE(desktop_letters_always()) << "not before the next check";
    EXPECT_TRUE(run_at(2100ms));
    EXPECT_TRUE(desktop_letters_always());
    EXPECT_EQ(desk.repaints, repaints + 1) << "the windows draw their letters at once";
    EXPECT_EQ(desk.restyled, 0) << "no theme is published for it";

    run_at(4200ms);
    EXPECT_EQ(desk.repaints, repaints + 1) << "an unchanged wish asks for no frame";
    // Withdrawing the wish is a change as well and asks for a second repaint.
    desk.letters_always = false;
    run_at(6300ms);
    EXPECT_FALSE(desktop_letters_always());
    EXPECT_EQ(desk.repaints, repaints + 2);
}

}  // namespace
}  // namespace harvel::ui::theme
