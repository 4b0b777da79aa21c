// Tabs: the row's common width (narrow tabs keep theirs, wide ones share
// the rest), a row laid out anew from translated names and its cut labels,
// untranslated tabs standing at the caller's spans, clicks and the focused
// tab's keys (no wrap, mirrored right to left), and the selected tab
// standing 2 points taller and open towards the page.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "choice_fixture.h"
#include "i18n/catalog.h"
#include "i18n/ui_locale.h"
#include "ui/choice/tabs/tab_row.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::testing {
namespace {

// The row's arithmetic is checked with a made-up text measure, then the drawn control through a
// headless window. The fixture plays the caller: its body draws the tabs with the selected index
// and stores a reported change back, so the next frame shows the new tab. Tests read the painted
// record for positions and the index for the effect of clicks and keys. Infinity stands for a row
// in which no tab has to be narrowed.
constexpr float unlimited = std::numeric_limits<float>::infinity();

TEST(TabRow, TheWideTabsShareWhatTheNarrowOnesLeave) {
    struct Case {
        std::vector<float> widths;
        float total, cap;
    };
    // For 50 points an even share is 16.7, so the 10 keeps its width and the other two share 40, a
    // cap of 20. The order of the widths does not matter, and the cap is rounded down: 35 less 10
    // leaves 12.5 each, hence 12. An exact fit needs no cap.
    const Case cases[] = {{{}, 10, unlimited},           {{10, 20, 30}, 100, unlimited}, {{10, 20, 30}, 60, unlimited},
                          {{10, 20, 30}, 50, 20},        {{30, 10, 20}, 35, 12},        {{40, 40}, 41, 20}};
    for (const Case& c : cases) EXPECT_EQ(winui::width_cap(c.widths, c.total), c.cap) << c.total;

    // Six points a character; margins of 8 on each side.
    const text::MeasureText measure = [](std::string_view text) { return 6.0f * static_cast<float>(text.size()); };
    // With margins the tabs want 28, 124 and 112 points, and two gaps of 2 bring the row to 268.
    const std::array<std::string, 3> labels{"ab", "a much longer name", "another long one"};
    const auto natural = winui::tab_row_layout(measure, labels, 100, 400, 2, 8);
    EXPECT_EQ(natural[0], (winui::TabRowItem{100, 128, "ab"}));
    EXPECT_EQ(natural[1].x0, 130);
    EXPECT_EQ(natural[1].label, labels[1]);

    // From 100 to 300 there are only 200 points for those 268.
    const auto squeezed = winui::tab_row_layout(measure, labels, 100, 300, 2, 8);
    EXPECT_EQ(squeezed[0], (winui::TabRowItem{100, 128, "ab"}));
    // Less the gaps and the narrow tab, 168 points remain, 84 for each wide tab, and the row ends
    // exactly at 300. The margins leave 68 for a label, so at most 11 characters including the
    // dots.
    const float cap = std::floor((200.0f - 4 - 28) / 2);
    EXPECT_EQ(squeezed[1].x1 - squeezed[1].x0, cap);
    EXPECT_EQ(squeezed[2].x1 - squeezed[2].x0, cap);
    EXPECT_TRUE(squeezed[1].label.ends_with("...")) << squeezed[1].label;
    EXPECT_LE(measure(squeezed[1].label), cap - 16);
}

class Tabs : public ChoiceTest {
protected:
    std::vector<winui::TabSpec> specs{{"Schedule", {213, 271}, {215, 269}},
                                      {"Files in the queue", {268, 367}, {271, 363}},
                                      {"Third", {366, 420}, {368, 418}}};
    const Rect control{10, 30, 480, 250};
    const widgets::Point origin{10, 0};
    std::size_t selected = 0;
    // Overwritten on each frame, so it tells only of the latest one; `selected` keeps the result.
    winui::TabChange change;

    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            widgets::MirrorScope mirror(0, 500);
            change = winui::tabs(ui, origin, control, specs, selected);
            if (change.changed) selected = change.index;
        };
    }
    void focus_tabs() {
        run();
        keys(Key::Tab);
        run();
    }
    // The face of a tab: the box in its face colour whose top is at `y`.
    std::optional<Rect> face_at(float x, theme::Colour colour) const {
        // The match goes by colour and by the bottom edge, which raised and lower tabs share, so
        // the caller can compare the tops. The first matching box wins.
        for (const auto& item : record)
            if (item.kind == "box" && item.colour == colour && item.rect.x0 <= x && x < item.rect.x1 &&
                item.rect.y1 == control.y0 + winui::tab_row_height + 1)
                return item.rect;
        return std::nullopt;
    }
};

TEST_F(Tabs, UntranslatedTabsStandAtTheCallersSpans) {
    run();
    const auto schedule = painted("Schedule");
    ASSERT_FALSE(schedule.empty());
    // The first tab is selected, so its wider span counts, and the label starts 8 inside it.
    EXPECT_EQ(schedule.front().rect.x0, origin.x + 213 + 8);
    const theme::Palette& palette = theme::active_palette();
    const auto raised = face_at(origin.x + 240, palette.tab_page);
    const auto lower = face_at(origin.x + 300, palette.tab);
    ASSERT_TRUE(raised && lower);
    // Each face is painted one point past its span's right end and one below the row, so 271
    // becomes 272 and 20 becomes 21. The lower face starts 2 further down but ends level with this
    // one.
    EXPECT_EQ(*raised, (Rect{origin.x + 213, control.y0, origin.x + 272, control.y0 + 21}));
    EXPECT_EQ(*lower, (Rect{origin.x + 271, control.y0 + 2, origin.x + 364, control.y0 + 21}));
}

TEST_F(Tabs, TranslatedNamesAreLaidOutAnewTwoPointsApartAndCentred) {
    i18n::apply_ui_locale(i18n::pseudo_locale);
    run();
    std::vector<winui::TabPlace> places;
    // tab_places needs a live WidgetUi, so it is called inside a frame of its own instead of the
    // fixture's body.
    frame_of(window, [&](memory::WidgetUi& ui) { places = winui::tab_places(ui, control, specs); });
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].normal.left, 215);
    // The gap equals the 2 points a selected tab gains on each side, so its edge just meets its
    // neighbour's.
    for (std::size_t i = 1; i < places.size(); ++i) EXPECT_EQ(places[i].normal.left, places[i - 1].normal.right + 2);
    for (const winui::TabPlace& place : places) {
        EXPECT_EQ(place.selected, (winui::TabSpan{place.normal.left - 2, place.normal.right + 2}));
        EXPECT_EQ(place.label, place.name) << "the row fits";
        EXPECT_GT(place.label_x, place.normal.left + 7);
    }
}

TEST_F(Tabs, ClicksAndTheFocusedTabsKeysSelect) {
    run();
    click_at(origin.x + 240, control.y0 + 10);  // the selected tab
    // click_at runs a single frame, so `change` still holds the answer to this click. press_on
    // runs another frame after the release, which is why the next check reads only `selected`.
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(selected, 0u);
    press_on(origin.x + 300, control.y0 + 10);
    EXPECT_EQ(selected, 1u);

    struct Case {
        std::size_t start;
        Key key;
        std::size_t after;
        bool right_to_left;
    };
    // Right to left, tab 0 stands at the right end, so Right lowers the index and does nothing at
    // 0. Enter selects nothing.
    const Case cases[] = {{2, Key::ArrowRight, 2, false}, {0, Key::ArrowRight, 1, false}, {1, Key::ArrowLeft, 0, false},
                          {0, Key::End, 2, false},        {2, Key::Home, 0, false},       {1, Key::ArrowRight, 0, true},
                          {1, Key::ArrowLeft, 2, true},   {0, Key::ArrowRight, 0, true},  {0, Key::Enter, 0, false}};
    for (const Case& c : cases) {
        SetUp();
        // Both directions are set explicitly, so no case depends on the language of the one
        // before.
        i18n::set_ui_language(c.right_to_left ? "fa" : "en");
        // Set before the focus moves, so that the single Tab lands on the tab the case starts
        // from.
        selected = c.start;
        focus_tabs();
        keys(c.key);
        EXPECT_EQ(selected, c.after) << c.start << (c.right_to_left ? " right to left" : "");
    }
}

}  // namespace
}  // namespace harvel::ui::choice::testing
