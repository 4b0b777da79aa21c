// What a level paints, read from the painter's record without a display
// (the level drawn in the owner's window): the lit row in "menu.hot",
// shortcut texts in the muted colour, the check mark, the radio dot's
// shaded squares and the chevron, and where the glyphs go right to left.

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/main/menus/menu_window.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;
using Item = MenuItem<int>;

constexpr float menu_x = 100;
constexpr float menu_y = 50;

// Holds the record of what was painted and the level's rect from the same frame, so the tests can
// state places relative to the level instead of relying on text widths.
class Panel : public MemoryTest {
protected:
    widgets::PaintRecord record;
    widgets::Rect level;

    void paint(ui::testing::HeadlessWindow& window) {
        // One row for each glyph: the submenu's chevron, the check mark and the radio dot. The
        // second row also has a hint in its caption and a shortcut, which must not both show.
        const std::vector<Item> items{Item::submenu("&More", {Item::action("Inner", 9)}),
                                      Item::action("&Find (Ctrl-F)", 1, true, true),
                                      Item::radio("&Fast", 2, true, true)};
        const ShortcutOf<int> shortcut = [](const int& command) -> std::optional<std::string> {
            if (command == 1) return "Ctrl+F";
            return std::nullopt;
        };
        window.frame([&](host::Ui& host) {
            memory::WidgetUi ui(host, &engine(), &record);
            // The record gathers items until it is cleared; without this a second frame would
            // double the counts.
            record.clear();
            // Built from the same rows, shortcuts and position as the popup below, since a
            // differing shortcut column would change the width and every place measured from the
            // right edge.
            level = top_level_rect(ui, level_rows(items, shortcut), menu_x, menu_y);
            popup_menu(ui, "panel", menu_x, menu_y, items, shortcut);
        });
    }
    // Keeps the order of painting, which the tests use to tell the two polylines apart.
    std::vector<widgets::PaintedItem> painted(std::string_view kind) const {
        std::vector<widgets::PaintedItem> found;
        for (const auto& item : record)
            if (item.kind == kind) found.push_back(item);
        return found;
    }
};

TEST_F(Panel, RowsShortcutsAndGlyphs) {
    const theme::Palette& palette = theme::active_palette();
    ui::testing::HeadlessWindow window(800, 600);
    // Lights row 1, "Find", before the first frame. The id has to come from the name that paint()
    // gives the popup, or the popup would not find this state.
    memory::open_popup_by_keyboard(memory::ui_store(), memory::popup_state_id("panel"), 1);
    paint(window);
    // 3 points of padding and the 22 of the "More" row lie above it.
    const float t1 = level.y0 + 3 + 22;  // the "Find" row's top

    bool hot_row = false;
    for (const auto& item : painted("fill"))
        hot_row = hot_row || (item.colour == palette.menu_hot && item.rect.y0 == t1 && item.rect.x0 == level.x0 + 6);
    EXPECT_TRUE(hot_row) << "the lit row is filled in menu.hot";

    bool find = false;
    bool shortcut_muted = false;
    for (const auto& item : painted("text")) {
        find = find || item.text == "Find";
        if (item.text == "Ctrl+F") {
            shortcut_muted = item.colour == palette.menu_text_disabled;
            EXPECT_NEAR(item.rect.x1, level.x1 - 23, 1.5) << "right-aligned 23 points in";
        }
    }
    EXPECT_TRUE(find) << "the hint goes when the shortcut has its column";
    EXPECT_TRUE(shortcut_muted);

    int dot_squares = 0;
    for (const auto& item : painted("box")) {
        // Picks out the radio dot among the other boxes: squares of one point in the four columns
        // from 15 to 18. Sixteen of them make the dot 4 by 4, shaded by alpha to look round.
        if (item.rect.width() == 1 && item.rect.height() == 1 && item.rect.x0 >= level.x0 + 15 &&
            item.rect.x0 <= level.x0 + 18) {
            ++dot_squares;
            // The dot's top left corner: the third row starts 22 below "Find", and 9 points above
            // and below centre the 4 high dot in it.
            if (item.rect.x0 == level.x0 + 15 && item.rect.y0 == t1 + 22 + 9) {
                EXPECT_EQ(theme::alpha_of(item.colour), 48) << "84 of the table: (84 − 44) / 211 × 255";
            }
        }
    }
    EXPECT_EQ(dot_squares, 16);

    const auto lines = painted("polyline");
    ASSERT_EQ(lines.size(), 2U);  // the chevron, then the check mark
    // The chevron is 4 wide and 8 high and sits in the first row; the check mark below is 8 wide.
    EXPECT_EQ(lines[0].rect, (widgets::Rect{level.x1 - 20.5F, level.y0 + 3 + 7.5F, level.x1 - 16.5F,
                                            level.y0 + 3 + 15.5F}));
    EXPECT_EQ(lines[1].rect.x0, level.x0 + 12.5F);
    EXPECT_EQ(lines[1].rect.x1, level.x0 + 20.5F);
}

TEST_F(Panel, RightToLeftTheGlyphsChangeEnds) {
    // Set before the frame is drawn, because the level is laid out in the language's direction.
    i18n::set_ui_language("fa");
    ui::testing::HeadlessWindow window(800, 600);
    paint(window);
    const auto lines = painted("polyline");
    ASSERT_EQ(lines.size(), 2U);
    // The distances are those of the left-to-right case, 16.5 to 20.5, now measured from the other
    // edge.
    EXPECT_EQ(lines[0].rect.x0, level.x0 + 16.5F) << "the chevron points left at the left end";
    EXPECT_EQ(lines[0].rect.x1, level.x0 + 20.5F);
    EXPECT_EQ(lines[1].rect.x0, level.x1 - 20.5F) << "the check mark keeps its shape at the right end";
    EXPECT_EQ(lines[1].rect.x1, level.x1 - 12.5F);
}

}  // namespace
}  // namespace harvel::ui::chrome
