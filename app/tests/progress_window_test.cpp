// A download's own progress window as a record: its title, the glide of its
// bar (exact on the first frame and at Complete, a split starting at its
// own start, never ahead of the real fraction), the repaint a moving bar
// asks, the completion choice, the dock's progress rule and one waiting
// change handed back per frame.

#include <gtest/gtest.h>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"

#include "app/progress/progress_window.h"

namespace harvel::app::progress {
namespace {

model::Item row(std::string name, std::optional<std::uint64_t> size, std::uint64_t downloaded,
                model::Status status = model::Status::Downloading) {
    model::Item item;
    item.file_name = std::move(name);
    item.size = size;
    item.downloaded = downloaded;
    item.status = status;
    return item;
}

TEST(progress_window, TitleCarriesThePercentOnlyWithAKnownSize) {
    struct Case {
        std::optional<std::uint64_t> size;
        std::uint64_t downloaded;
        const char* title;
    };
    const Case cases[] = {
        {1000, 370, "37% big.bin"}, {1000, 375, "38% big.bin"}, {1000, 0, "0% big.bin"},
        {1000, 1000, "100% big.bin"}, {std::nullopt, 500, "big.bin"}, {0, 0, "big.bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(progress_title(row("big.bin", c.size, c.downloaded)), c.title);
}

TEST(progress_window, ALatinNameKeepsItsOrderInAPersianCaption) {
    i18n::set_ui_language("fa");
    // The name is one left-to-right run after the percent.
    EXPECT_EQ(progress_caption(row("127.0.0.1 - pics", 1000, 460)),
              i18n::drop_isolates("46% " + i18n::isolate_ltr("127.0.0.1 - pics"), true));
    EXPECT_TRUE(i18n::has_bidi_marks(progress_caption(row("127.0.0.1 - pics", std::nullopt, 0))));
    // The window manager's title stays plain, as window lists search it.
    EXPECT_EQ(progress_title(row("127.0.0.1 - pics", 1000, 460)), "46% 127.0.0.1 - pics");
    i18n::set_ui_language("en");
    EXPECT_EQ(progress_caption(row("127.0.0.1 - pics", 1000, 460)), "46% 127.0.0.1 - pics");
}

TEST(progress_window, TheBarGlidesFromWhatWasShownAndNeverAheadOfTheRealFraction) {
    ProgressGlide glide;
    follow(glide, 10.0, 400, seen_segments({}, 400), false);
    EXPECT_DOUBLE_EQ(shown_at(glide, 10.0).downloaded, 400);  // the first frame is exact
    EXPECT_DOUBLE_EQ(shown_at(glide, 10.0).moving_rate, 0);

    follow(glide, 10.2, 600, seen_segments({}, 600), false);  // glide = 1.25 * 0.2 = 0.25 s
    EXPECT_NEAR(glide.glide, 0.25, 1e-9);
    EXPECT_NEAR(glide.rate, 800, 1e-6);
    struct Case {
        double now;
        double shown;
    };
    const Case cases[] = {{10.2, 400}, {10.325, 500}, {10.45, 600}, {11.0, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        const double shown = shown_at(glide, c.now).downloaded;
        EXPECT_NEAR(shown, c.shown, 1e-6);
        EXPECT_LE(shown_fraction(shown, 1000, 600), 0.6);
    }
    // Half-way the next value comes: the glide goes on from what was shown.
    follow(glide, 10.325, 700, seen_segments({}, 700), false);
    EXPECT_NEAR(glide.start_shown, 500, 1e-6);
    EXPECT_NEAR(glide.glide, 0.15625, 1e-9);
    // The shown fraction never passes the real one, not even when the
    // shown count would (a row set back).
    EXPECT_DOUBLE_EQ(shown_fraction(900, 1000, 600), 0.6);
    EXPECT_DOUBLE_EQ(shown_fraction(900, std::nullopt, 600), 0);

    // Complete shows the exact value at once.
    follow(glide, 10.4, 1000, seen_segments({}, 1000), true);
    EXPECT_DOUBLE_EQ(shown_at(glide, 10.4).downloaded, 1000);
}

TEST(progress_window, ASplitStartsAtItsOwnStart) {
    ProgressGlide glide;
    const std::vector<engine::SavedSegment> one{{.start = 0, .cursor = 300, .end = 1000}};
    follow(glide, 1.0, 300, seen_segments(one, 300), false);
    const std::vector<engine::SavedSegment> split{{.start = 0, .cursor = 400, .end = 500},
                                                  {.start = 500, .cursor = 600, .end = 1000}};
    follow(glide, 1.2, 500, seen_segments(split, 500), false);
    const GlideShown at_change = shown_at(glide, 1.2);
    ASSERT_EQ(at_change.segments.size(), 2U);
    EXPECT_DOUBLE_EQ(at_change.segments[0], 300);  // from the parent's shown value
    EXPECT_DOUBLE_EQ(at_change.segments[1], 0);    // the new one from nothing
    const GlideShown settled = shown_at(glide, 5.0);
    EXPECT_DOUBLE_EQ(settled.segments[1], 100);
    EXPECT_DOUBLE_EQ(settled.moving_rate, 0);
}

TEST(progress_window, AMovingBarAsksForARepaintOnlyWhenAPixelPassesInAQuarterSecond) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        RepaintFacts facts;
        std::optional<milliseconds> delay;
    };
    // A 511 000-byte download: 100 000 bytes a second is 100 pixels a second.
    auto facts = [](double rate, double pixels_per_point = 1, bool main_visible = true, bool live = true,
                    bool minimized = false, std::optional<std::uint64_t> size = 511'000) {
        return RepaintFacts{.live = live, .minimized = minimized, .size = size, .moving_rate = rate,
                            .pixels_per_point = pixels_per_point, .main_visible = main_visible};
    };
    const Case cases[] = {
        {"fast: the floor of 80 ms", facts(100'000), milliseconds{80}},
        {"fast, main window hidden: 40 ms", facts(100'000, 1, false), milliseconds{40}},
        {"a pixel each 0.1 s", facts(10'000), milliseconds{100}},
        {"slower than a pixel a quarter second", facts(3'000), std::nullopt},
        {"zoomed: more pixels", facts(3'000, 2), milliseconds{167}},
        {"minimized", facts(100'000, 1, true, true, true), std::nullopt},
        {"no live transfer", facts(100'000, 1, true, false), std::nullopt},
        {"unknown size", facts(100'000, 1, true, true, false, std::nullopt), std::nullopt},
        {"settled", facts(0), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(glide_repaint(c.facts), c.delay) << c.what;
}

TEST(progress_window, CompletionChoiceFollowsTheWindowsPage) {
    ProgressWindow window = ProgressWindow::new_state(7, true);
    EXPECT_EQ(window.id, 7U);
    EXPECT_EQ(window.completion_choice(), CompletionChoice{std::monostate{}});
    window.show_complete_dialog = false;
    window.exit_when_done = true;
    window.power_action = 1;
    EXPECT_EQ(window.completion_choice(),
              CompletionChoice(CompletionActions{.hang_up = false, .exit_when_done = true, .force_close = false,
                                                 .power = std::nullopt}));  // turn off not ticked
    window.turn_off = true;
    window.force_close = true;
    EXPECT_EQ(window.completion_choice(),
              CompletionChoice(CompletionActions{.hang_up = false, .exit_when_done = true, .force_close = true,
                                                 .power = PowerAction::Sleep}));
    EXPECT_FALSE(ProgressWindow::new_state(8, false).completion_choice().index() == 0);
}

TEST(progress_window, OneWaitingChangeIsHandedBackPerFrameAfterTheFramesOwnAction) {
    ProgressWindow window = ProgressWindow::new_state(1, true);
    window.pending_rename = Rename{.name = "new.bin"};
    window.pending_limit = SetLimit{.enabled = true, .bytes_per_sec = 10'240, .remember = false};
    EXPECT_EQ(window.take_pending(Pause{}), ProgressAction(Pause{}));  // Pause now, the limit waits
    EXPECT_EQ(window.take_pending({}),
              ProgressAction(SetLimit{.enabled = true, .bytes_per_sec = 10'240, .remember = false}));
    EXPECT_EQ(window.take_pending({}), ProgressAction(Rename{.name = "new.bin"}));
    EXPECT_EQ(window.take_pending({}), ProgressAction{});
}

}  // namespace
}  // namespace harvel::app::progress
