// The menu bar's frames without a display: its answers to clicks,
// hovering, keyboard activation and a reader's Expand and Collapse; the
// fixed English places and the measured ones once a title is translated;
// the mirrored bar; the hit test's edges; the reader's nodes.

#include <gtest/gtest.h>

#include <cmath>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/main/chrome/menubar.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;

constexpr float bar_left = 0;
// Not 0, so a place wrongly taken from the window's top instead of the bar's would show.
constexpr float bar_top = 30;
constexpr float window_width = 900;

// A title's middle in the English layout, at the bar's middle row.
host::PointerMoved over_title(std::size_t i) {
    // Half a title's width past its x, with fractions dropped: 74 + 73 / 2 gives 110. Only indexes
    // 0 to 3 have an entry.
    const float middles[] = {21, 58, 110, 166};
    return move_to(bar_left + middles[i], bar_top + 10);
}

// Plays the application's part: a test sets the open state, runs a frame with `bar`, then reads
// the answer and the paint record. The answer is not applied to the open state, so each test
// changes that itself.
class Menubar : public MemoryTest {
protected:
    bool menu_open = false;
    std::size_t open_index = 0;
    MenubarAction answer;
    widgets::PaintRecord record;

    void bar(ui::testing::HeadlessWindow& window) {
        window.frame([&](host::Ui& host) {
            memory::WidgetUi ui(host, &engine(), &record);
            // The record holds the latest frame only; without this an earlier frame's look could
            // satisfy `painted`.
            record.clear();
            // Must live across the `menubar` call. It spans the window's whole width, so reflected
            // places can be worked out from `window_width`.
            widgets::MirrorScope mirror(0, window_width);
            answer = menubar(ui, bar_left, bar_top, window_width, menu_open, open_index);
        });
    }
    // Frames enough for the areas to exist, then the pointer over a title.
    void hover(ui::testing::HeadlessWindow& window, std::size_t i) {
        // Input is matched against areas that a frame has registered, so one frame runs before the
        // pointer moves.
        bar(window);
        window.push(over_title(i));
        bar(window);
    }
    // Colour and rectangle must match exactly; the kind of paint is not looked at.
    bool painted(theme::Colour colour, widgets::Rect rect) const {
        for (const auto& item : record)
            if (item.colour == colour && item.rect == rect) return true;
        return false;
    }
};

// The open state is the one before the click, as the bar does not change it.
struct ClickCase {
    const char* what;
    bool menu_open;
    std::size_t open_index;
    std::size_t clicked;
    MenubarAction expected;
};

// All three cases expect `toggles`, even the switch from title 0 to 3: the flag closes a menu only
// when the index is that of the open one, so the caller has to compare them.
TEST_F(Menubar, PointerClicksAnswerActivatedWithToggles) {
    const ClickCase cases[] = {
        {"a click on a closed title opens it", false, 0, 1, {MenubarAnswer::activated, true, 1}},
        {"a click on the open title closes it", true, 2, 2, {MenubarAnswer::activated, true, 2}},
        {"a click on another title switches to it", true, 0, 3, {MenubarAnswer::activated, true, 3}},
    };
    for (const ClickCase& c : cases) {
        // The cases share one fixture object, so its set-up is run again for each, and each gets a
        // window of its own.
        SetUp();
        ui::testing::HeadlessWindow window(window_width, 200);
        menu_open = c.menu_open;
        open_index = c.open_index;
        hover(window, c.clicked);
        window.push(button(true));
        bar(window);
        // Press and release go into separate frames, and the answer is read after the release:
        // that is the frame in which the click and the released button meet.
        window.push(button(false));
        bar(window);
        EXPECT_EQ(answer.kind, c.expected.kind) << c.what;
        EXPECT_EQ(answer.toggles, c.expected.toggles) << c.what;
        EXPECT_EQ(answer.index, c.expected.index) << c.what;
    }
}

TEST_F(Menubar, HoveringSwitchesOnlyWhileAMenuIsOpen) {
    ui::testing::HeadlessWindow window(window_width, 200);
    const theme::Palette& palette = theme::active_palette();
    menu_open = true;
    open_index = 0;
    hover(window, 2);
    EXPECT_EQ(answer.kind, MenubarAnswer::hovered);
    EXPECT_EQ(answer.index, 2u);
    // The open look takes the title's full 20 rows, while the hot look checked next would run from
    // row 1 to row 19.
    EXPECT_TRUE(painted(palette.menubar_open, {0, bar_top, 42, bar_top + 20})) << "the open title's look";
    EXPECT_FALSE(painted(palette.menubar_hot, {74, bar_top + 1, 147, bar_top + 19})) << "no hover look while open";

    // The open title itself answers nothing on hover.
    window.push(over_title(0));
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::nothing);

    // The same title under the pointer, now with no menu open: it gets the hot look and gives no
    // answer.
    menu_open = false;
    window.push(over_title(2));
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::nothing);
    EXPECT_TRUE(painted(palette.menubar_hot, {74, bar_top + 1, 147, bar_top + 19})) << "only the hot look";
}

TEST_F(Menubar, KeyboardActivationOpensAndNeverToggles) {
    ui::testing::HeadlessWindow window(window_width, 200);
    bar(window);
    // The focus request needs a `WidgetUi`, so it gets a frame of its own that draws no bar. The
    // bar frame after it lets the title take the focus before Space arrives.
    window.frame([&](host::Ui& host) {
        memory::WidgetUi ui(host, &engine());
        memory::ui_memory::request_focus(ui, memory::pair_id("menubar", 1));
    });
    bar(window);
    window.push(press(Key::Space));
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::activated);
    // Space activates the title with no pointer button released, which is what keeps `toggles`
    // false.
    EXPECT_FALSE(answer.toggles);
    EXPECT_EQ(answer.index, 1u);
}

TEST_F(Menubar, ReaderExpandOpensAndCollapseClosesTheOpenTitle) {
    memory::ui_access::set_bridge_active(true);
    ui::testing::HeadlessWindow window(window_width, 200);
    std::uint64_t key = 0;
    // The key can only be read inside a frame; it names the window that the queued requests are
    // meant for.
    window.frame([&](host::Ui& host) { key = memory::window_key_of(host); });
    bar(window);

    menu_open = true;
    open_index = 2;
    memory::ui_access::queue_request(key, {.id = memory::pair_id("menubar", 2),
                                           .action = memory::AccessAction::collapse, .text = std::nullopt});
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::activated);
    // True although no button was released: the bar sets it itself for a Collapse of the open
    // title.
    EXPECT_TRUE(answer.toggles);
    EXPECT_EQ(answer.index, 2u);

    menu_open = false;
    memory::ui_access::queue_request(key, {.id = memory::pair_id("menubar", 3),
                                           .action = memory::AccessAction::expand, .text = std::nullopt});
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::activated);
    // Expand takes `toggles` from the released buttons, and there are none in this frame.
    EXPECT_FALSE(answer.toggles);
    EXPECT_EQ(answer.index, 3u);
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::nothing) << "a request is read in one pass";
}

TEST_F(Menubar, TheReaderSeesAMenuBarOfFourPopupTitles) {
    memory::ui_access::set_bridge_active(true);
    ui::testing::HeadlessWindow window(window_width, 200);
    std::uint64_t key = 0;
    window.frame([&](host::Ui& host) { key = memory::window_key_of(host); });
    // Set before the frame, since the nodes are described from the state passed to it.
    menu_open = true;
    open_index = 1;
    bar(window);
    const std::string dump = memory::ui_access::last_tree(key).dump();
    // The bar's own node is given no name, hence the empty quotes; the titles are named by their
    // display text, without the '&'.
    EXPECT_NE(dump.find("menu bar \"\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("menu item \"Tasks\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("menu item \"File\""), std::string::npos) << dump;
    auto& tree = const_cast<memory::AccessTree&>(memory::ui_access::last_tree(key));
    const memory::AccessNode* file = tree.find(memory::pair_id("menubar", 1));
    const memory::AccessNode* view = tree.find(memory::pair_id("menubar", 3));
    ASSERT_TRUE(file && view);
    EXPECT_TRUE(file->has_popup_menu);
    // `expanded` follows the open flag passed for each title: title 1 is the open one, title 3 is
    // not.
    EXPECT_EQ(file->expanded, true);
    EXPECT_EQ(view->expanded, false);
}

TEST(ChromeMenubarLayout, EnglishTitlesKeepTheirFixedPlaces) {
    // A measure this wide would give widths of 1013, so the fixed numbers below also prove that
    // its result is not used.
    const MenubarLayout layout = menubar_layout(menubar_sources(), [](std::string_view) { return 999.0f; });
    const float expected[4][3] = {{0, 42, 7}, {42, 32, 49}, {74, 73, 81}, {147, 39, 154}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(layout[i].x, expected[i][0]) << i;
        EXPECT_EQ(layout[i].width, expected[i][1]) << i;
        EXPECT_EQ(layout[i].text_x, expected[i][2]) << i;
    }
}

TEST(ChromeMenubarLayout, OneTranslatedTitleMeasuresAllFive) {
    MenubarTexts titles = menubar_sources();
    titles[2] = "&Transfers";
    // Each character 6.2 points wide, marks not measured.
    const MenubarLayout layout =
        menubar_layout(titles, [](std::string_view text) { return 6.2f * static_cast<float>(text.size()); });
    // In numbers 45, 39, 70, 39 and 39, so the titles start at 0, 45, 84, 154 and 193. Had the '&'
    // been measured, the first would be 52 wide.
    const float widths[] = {std::ceil(6.2f * 5) + 14, std::ceil(6.2f * 4) + 14, std::ceil(6.2f * 9) + 14,
                            std::ceil(6.2f * 4) + 14, std::ceil(6.2f * 4) + 14};
    float x = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(layout[i].x, x) << i;
        EXPECT_EQ(layout[i].width, widths[i]) << i;
        EXPECT_EQ(layout[i].text_x, x + 7) << i;
        x += widths[i];
    }
    // Tasks and Transfers both give "t": keys are taken title by title and duplicates stay.
    EXPECT_EQ(menubar_access_keys(titles), (MenubarTexts{"t", "f", "t", "v", "h"}));
}

TEST_F(Menubar, RightToLeftPutsTheFirstTitleAtTheRightEnd) {
    i18n::set_ui_language("fa");
    ui::testing::HeadlessWindow window(window_width, 200);
    // Five points from the right edge, where the first title lies once the bar is mirrored.
    window.push(move_to(window_width - 5, bar_top + 10));
    // The first frame registers the areas, the second sees the pointer over one.
    bar(window);
    bar(window);
    EXPECT_EQ(answer.kind, MenubarAnswer::nothing);
    // Translated titles: measured from the right edge.
    MenubarLayout layout;
    // The widths depend on the font and the translation, so they are read from the layout instead
    // of written down. This frame paints no bar and leaves the record as it was.
    window.frame([&](host::Ui& host) {
        memory::WidgetUi ui(host, &engine());
        layout = menubar_title_layout(ui);
    });
    // The layout itself is not mirrored: its first title starts at 0 and only the painted
    // rectangle is reflected.
    EXPECT_EQ(layout[0].x, 0);
    EXPECT_NE(layout[1].x, 42) << "the Persian titles are measured";
    const theme::Palette& palette = theme::active_palette();
    EXPECT_TRUE(painted(palette.menubar_hot, {window_width - layout[0].width, bar_top + 1, window_width, bar_top + 19}))
        << "the hovered first title lies at the right end";
}

TEST_F(Menubar, KeysAreUnderlinedOnlyWithTheCuesAndUnderTheirOwnCharacter) {
    const bool was_dark = theme::dark_mode();
    theme::set_dark_mode(false);
    // A destructor puts the mode back even when an ASSERT leaves the test early.
    struct Restore {
        bool dark;
        ~Restore() { theme::set_dark_mode(dark); }
    } restore{was_dark};
    const theme::Palette& palette = theme::active_palette();
    // With a palette that underlines regardless of the cues, the empty result expected below could
    // not occur.
    ASSERT_FALSE(palette.access_keys_always) << "the light classic palette underlines with the cues only";
    const auto underlines = [&] {
        std::vector<widgets::Rect> found;
        // Paint order is title order, so once all five are present `found[i]` belongs to title i.
        for (const auto& item : record)
            if (item.kind == "box" && item.colour == palette.menu_text && item.rect.y0 == bar_top + 15 &&
                item.rect.y1 == bar_top + 16)
                found.push_back(item.rect);
        return found;
    };
    ui::testing::HeadlessWindow window(window_width, 200);
    bar(window);
    EXPECT_TRUE(underlines().empty());

    memory::put_keyboard_cues(memory::ui_store());
    bar(window);
    auto found = underlines();
    // Stops the test before an index could run past the list.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].x0, 7) << "under the T of Tasks";
    EXPECT_EQ(found[3].x0, 154) << "under the V of View";

    // Persian joins its letters: the first title's key, its first letter,
    // lies at the right end of its text, at the bar's right end.
    i18n::set_ui_language("fa");
    bar(window);
    found = underlines();
    ASSERT_EQ(found.size(), 5u);
    // Mirrored, the 7-point inset lies on the right, so the text ends at 893. The tolerance allows
    // for rounding to whole points.
    EXPECT_NEAR(found[0].x1, window_width - 7, 1.5f);
    // Starting right of 878 keeps the line about one letter wide; a line under the whole title
    // would start further left.
    EXPECT_GT(found[0].x0, window_width - 7 - 15);
    // The first letter of the Downloads title does not join its neighbour
    // and comes twice: the underline is under the first, at the right.
    MenubarLayout layout;
    window.frame([&](host::Ui& host) {
        memory::WidgetUi ui(host, &engine());
        layout = menubar_title_layout(ui);
    });
    // `text_x` counts from the unmirrored left edge, so taking it from the window's width gives
    // the text's right end.
    const float downloads_right = window_width - layout[2].text_x;
    EXPECT_NEAR(found[2].x1, downloads_right, 1.5f);
}

}  // namespace
}  // namespace harvel::ui::chrome
