// The dark-mode flag following the desktop through the real system-look
// watch, against the portal stand-in on a private session bus: with
// "always_dark" off and "dark_mode_support" on, the palette changes once
// per change of the desktop's look, at the first frame after the watch
// publishes it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/watch/system_look_watch.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "ui/theme/publication.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reached only when something is wrong.
constexpr auto stand_in_limit = 30s;

template <typename Done>
bool until(Done done) {
    // The condition is tried before the clock, so one that already holds returns at once; after
    // that it is polled every 10 ms, and false means the limit passed.
    const auto limit = std::chrono::steady_clock::now() + stand_in_limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// folder_ is declared first because report_ is built from its path. Members are destroyed in
// reverse order, so the child goes before the folder it writes into.
class Portal {
public:
    Portal() : report_(folder_.path() / "report") {
        auto child = testing::ChildProcess::spawn({HARVEL_SYSTEM_PYTHON, HARVEL_DESKTOP_STAND_IN, report_.string()},
                                                  folder_.path() / "stand_in.log");
        if (child) child_.emplace(std::move(*child));
        // The wait also ends when the child was not spawned or has exited, so a failed start does
        // not use up the whole limit. The result is dropped because started() looks for the ready
        // file again.
        until([this] { return fs::exists(report_.string() + ".ready") || !child_ || !child_->running(); });
    }
    bool started() const { return fs::exists(report_.string() + ".ready"); }
    // Dereferences child_ without a check, so the test asserts started() first.
    void flip_look() { ::kill(child_->pid(), SIGUSR1); }

private:
    testing::TempFolder folder_;
    fs::path report_;
    std::optional<testing::ChildProcess> child_;
};

TEST(DarkModeOnTheBus, ThePaletteFollowsTheDesktopOnceAtTheFrameAfterTheWatchReports) {
    Portal portal;
    ASSERT_TRUE(portal.started());
    publish(classic_theme());
    const auto wake = app::WakeFunction(app::WakeHandle::make_empty());
    const DarkModeSettings settings{.always_dark = false, .dark_mode_support = true};

    evaluate_dark_mode(settings, wake);
    EXPECT_FALSE(dark_mode()) << "the stand-in starts light";

    int palette_changes = 0;
    ThemeCheck check(watch_sources(wake));
    const CheckHooks hooks{
        .restyle = {},
        .apply_dark_mode = [&] { ++palette_changes; },
        .set_title_bar = [](bool) { return true; },
        .set_menu_dark_mode = {},
        .repaint = {},
    };
    const auto frame = [&] { check.run(settings, ThemeCheck::Clock::now(), hooks); };
    frame();
    ASSERT_FALSE(dark_mode());
    // Counted from after the first frame, so a palette change made by that frame is not taken for
    // one of the two flips.
    const int at_start = palette_changes;

    const auto cell = app::lookwatch::system_look_watch();
    for (const bool dark : {true, false}) {
        // Read before the flip: a publication arriving between the flip and a later read would
        // already be in seen, and the wait would run to its limit.
        const auto seen = cell->generation();
        portal.flip_look();
        ASSERT_TRUE(until([&] { return cell->generation() > seen; })) << "the watch never published";
        frame();
        EXPECT_EQ(dark_mode(), dark) << "the frame after the watch's report";
        // Nothing changes during these five frames, so a check that applied the palette at every
        // frame would push the total past at_start + 2.
        for (int i = 0; i < 5; ++i) frame();
    }
    EXPECT_EQ(palette_changes, at_start + 2) << "once for each change, not at every frame";
}

}  // namespace
}  // namespace harvel::ui::theme
