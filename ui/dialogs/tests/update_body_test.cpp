// The update window's bottom row while an update downloads: the bar lies
// in the row's left part beside the buttons, and right to left in the
// mirror of that part, filling from its right end.

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/dialogs/help/update_window.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;

// Draws the update window's body with a download a quarter done and measures the bar from the
// painted items. bar_items draws one frame in the current language and keeps what lies in the
// bar's thin band; reach then turns those items into a left and a right end, if wanted for one
// colour alone. The test does this in English and then in Persian and compares the ends with their
// mirror in the 440 wide window.
class UpdateBody : public MemoryTest {
protected:
    void TearDown() override {
        // The language is global, so it is set back here, which also covers a test that an ASSERT
        // ended early.
        i18n::set_ui_language("en");
        MemoryTest::TearDown();
    }
    // The items one downloading frame painted within the bar's rows.
    widgets::PaintRecord bar_items() {
        const app::help::UpdateCheck check =
            app::help::AvailableUpdate{.version = "9.1.0",
                                       .date = "2027-02-01",
                                       .notes = "- Faster",
                                       .page = "https://releases.test/page"};
        // The state holds a pointer to this, so it has to live until the frame is drawn.
        const app::help::InstallStatus status = app::help::NoInstall{};
        const help::UpdateBodyState state{.package_manager = false,
                                          .asset = true,
                                          .phase = app::help::TaskPhase::downloading,
                                          .fraction = 0.25f,
                                          .status = &status};
        bool check_at_start = false;
        widgets::PaintRecord record;
        engine();
        window.frame([&](host::Ui& host_ui) {
            engine().begin_frame();
            memory::WidgetUi ui(host_ui, &engine(), &record);
            help::update_body(ui, check, state, check_at_start, {0, 0});
        });
        const float row = help::update_height(check) - 32;
        widgets::PaintRecord bar;
        std::ranges::copy_if(record, std::back_inserter(bar),
                             [row](const widgets::PaintedItem& item) {
                                 // Both edges must lie in a band 5 points high, so anything taller
                                 // in the same row drops out, and text is left out by its kind.
                                 return item.kind != "text" && item.rect.y0 >= row + 14.5f &&
                                        item.rect.y1 <= row + 19.5f;
                             });
        return bar;
    }
    ui::testing::HeadlessWindow window{440, 250};
};

// The reach of the items, and where the bar's colour ends.
struct Reach {
    // Starting inside out makes the first item set both ends. With no items the ends stay far off,
    // so the checks near 11 or 429 fail instead of passing by chance.
    float from = 1e9f;
    float to = -1e9f;
};
Reach reach(const widgets::PaintRecord& items,
            std::optional<widgets::Colour> colour = std::nullopt) {
    Reach found;
    for (const widgets::PaintedItem& item : items) {
        if (colour && item.colour != *colour) continue;
        found.from = std::min(found.from, item.rect.x0);
        found.to = std::max(found.to, item.rect.x1);
    }
    return found;
}

TEST_F(UpdateBody, TheBarKeepsToTheRowsLeftPartMirroredRightToLeft) {
    theme::set_dark_mode(false);
    const widgets::Colour fill = theme::active_palette().progress_bar;
    const widgets::PaintRecord english = bar_items();
    ASSERT_FALSE(english.empty());
    const Reach left_to_right = reach(english);
    EXPECT_NEAR(left_to_right.from, 11, 0.5f);
    EXPECT_LE(left_to_right.to, 266.5f) << "clear of the buttons";
    EXPECT_NEAR(reach(english, fill).from, 11, 0.5f) << "filled from its left end";

    i18n::set_ui_language("fa");
    const widgets::PaintRecord persian = bar_items();
    ASSERT_FALSE(persian.empty());
    const Reach right_to_left = reach(persian);
    // The mirror of x is 440 - x: the left end at 11 becomes a right end at 429, and the limit
    // 266.5 becomes 173.5.
    EXPECT_NEAR(right_to_left.to, 429, 0.5f);
    EXPECT_GE(right_to_left.from, 440 - 266.5f) << "in the mirror of the left part";
    const Reach filled = reach(persian, fill);
    EXPECT_NEAR(filled.to, 429, 0.5f) << "filled from its right end";
    // The fill must be shorter than half the bar. For a bar from 11 to 266 the bound is 429 -
    // 127.5 = 301.5, while a quarter fill starts near 365.
    EXPECT_GT(filled.from, 429 - (left_to_right.to - 11) / 2);
}

}  // namespace
}  // namespace harvel::ui::dialogs
