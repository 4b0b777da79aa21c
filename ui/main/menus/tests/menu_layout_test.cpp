// The measures of a menu level without a display: its size, the rows'
// places and hit test, the shortcut hints cut from captions, and where a
// level goes on the screen near the work area's edges, for submenus and
// in a right-to-left interface.

#include <gtest/gtest.h>

#include "ui/main/menus/menu_layout.h"
#include "ui/main/menus/place_menu.h"

namespace harvel::ui::chrome {
namespace {

LevelRow action(std::string label, std::optional<std::string> shortcut = std::nullopt) {
    return LevelRow{.kind = MenuItemKind::action, .label = std::move(label), .enabled = true, .checked = false,
                    .shortcut = std::move(shortcut), .rows = {}};
}
// The inner row is there so that the submenu isn't empty; its own size must not count towards the
// level that is measured.
LevelRow submenu(std::string label) {
    return LevelRow{.kind = MenuItemKind::submenu, .label = std::move(label), .enabled = true, .checked = false,
                    .shortcut = std::nullopt, .rows = {action("Inner")}};
}
LevelRow separator() { return LevelRow{}; }

// Every character is 5 points wide, so widths are easy to read.
float five_per_character(std::string_view text) { return 5.0F * static_cast<float>(text.size()); }

// The measuring function is passed in, which lets the sizes be checked by hand and without fonts.
TEST(MenuSize, RowsColumnsAndSubmenus) {
    struct Case {
        const char* what;
        MenuLevel level;
        MenuSize expected;
    };
    // Height is 3 above and 3 below the rows, 22 for a row and 9 for a separator: "Open" and
    // "More" give 6 + 44 = 50. Width starts from 38 + 30 = 68 and adds the caption, so "Open"
    // gives 88. "Ctrl+O" adds its 30 and a gap of 28, which makes 146.
    const Case cases[] = {
        {"an empty level", {}, {68, 6}},
        {"one row: its caption + 38 + 30", {action("Open")}, {20 + 68, 28}},
        {"a separator adds 9 and no width", {action("Open"), separator()}, {88, 37}},
        {"a submenu row adds 18", {action("Open"), submenu("More")}, {20 + 38 + 48, 50}},
        {"a shortcut adds 28 and its width", {action("Open", "Ctrl+O")}, {20 + 28 + 30 + 68, 28}},
        {"the hint is cut before measuring", {action("Find (Ctrl-F)", "Ctrl+F")}, {20 + 28 + 30 + 68, 28}},
        {"without a shortcut the hint stays", {action("Find (Ctrl-F)")}, {65 + 68, 28}},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_size(c.level, five_per_character), c.expected) << c.what;
}

TEST(MenuRows, HitTestSkipsSeparatorsAndGivesBordersToTheUpperRow) {
    const MenuLevel level{action("One"), separator(), action("Two")};
    // The padding, the first row and the separator lie above row 2, so it starts at 34.
    EXPECT_EQ(row_offset(level, 2), 3 + 22 + 9);
    struct Case {
        float x, y;
        std::optional<std::size_t> expected;
    };
    // The level is 100 wide and its rows are inset by 6, so 6 and 94 still hit and 5.9 and 94.1
    // miss. At y = 25 row 0 ends and the separator starts, and the row wins. At y = 34 the
    // separator ends and row 2 starts, so the row wins again.
    const Case cases[] = {
        {50, 3, 0},    {50, 25, 0},  // both ends of the first row
        {50, 30, {}},                // the separator
        {50, 34, 2},   {50, 56, 2},
        {50, 57, {}},                // below the last row
        {5.9F, 10, {}}, {6, 10, 0}, {94, 10, 0}, {94.1F, 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(item_at(level, 0, 0, 100, c.x, c.y), c.expected) << c.x << "," << c.y;
    // The point lies inside the 68 by 6 frame of an empty level, where there is still no row to
    // hit.
    EXPECT_EQ(item_at({}, 0, 0, 68, 30, 3), std::nullopt);
}

TEST(ShortcutHint, OnlyShortcutLikeHintsAreCut) {
    struct Case {
        const char* label;
        const char* expected;
    };
    // To be cut, a hint must end the caption, follow a blank and contain no blanks, and look like
    // a shortcut: "F5" passes, "fast" doesn't. "Ctrl+Shift+Alt+X" has 16 bytes and stays. Trailing
    // blanks go even where no hint is cut, as in "Plain".
    const Case cases[] = {
        {"Find (Ctrl-F)", "Find"},
        {"Speed (fast)", "Speed (fast)"},        // neither '-' nor '+', not F…
        {"Save (Ctrl + S)", "Save (Ctrl + S)"},  // blanks inside
        {"Refresh (F5)", "Refresh"},
        {"Zoom (Ctrl+Plus)  ", "Zoom"},          // trailing blanks go first
        {"Quit ()", "Quit ()"},                  // an empty hint
        {"Long (Ctrl+Shift+Alt+X)", "Long (Ctrl+Shift+Alt+X)"},  // over 12 bytes
        {"Plain  ", "Plain"},
        {"(F1)", "(F1)"},                        // no " (" before it
    };
    for (const Case& c : cases) EXPECT_EQ(strip_shortcut_hint(c.label), c.expected) << c.label;
}

TEST(PlaceMenu, InsideTheWorkArea) {
    const widgets::Rect area{0, 0, 1600, 1000};
    const MenuAnchor top{};
    // The parent's edges matter only when the submenu has to change sides: it then ends 4 points
    // inside the parent's other edge.
    const MenuAnchor sub{.has_parent = true, .parent_rect = {1400, 100, 1560, 300}};
    struct Case {
        const char* what;
        float x, y, width, height;
        MenuAnchor anchor;
        bool rtl;
        MenuPoint expected;
    };
    // Worked through: 1500 + 150 passes 1600, so the menu ends at its point and starts at 1350.
    // The submenu at 1554 doesn't fit either and ends at 1400 + 4, starting at 1254. Right to
    // left, 100 − 150 falls below 0, so the submenu starts at 220 − 4 = 216. At the bottom a top
    // menu jumps above its point, 900 − 200 = 700, while a submenu slides up just far enough, 1000
    // − 200 = 800.
    const Case cases[] = {
        {"room enough: at the point", 100, 100, 150, 200, top, false, {100, 100}},
        {"near the right edge: to the point's left", 1500, 100, 150, 200, top, false, {1350, 100}},
        {"near the bottom: above the point", 100, 900, 150, 200, top, false, {100, 700}},
        {"a submenu flips to its parent's left, overlapping 4", 1554, 120, 150, 200, sub, false, {1254, 120}},
        {"a submenu near the bottom moves up to fit", 1000, 900, 150, 200, sub, false, {1000, 800}},
        {"larger than the area: pinned left and top", 100, 100, 1700, 1200, top, false, {0, 0}},
        {"right to left: grows to the left", 500, 100, 150, 200, top, true, {350, 100}},
        {"right to left near the left edge: at the point", 100, 100, 150, 200, top, true, {100, 100}},
        {"right to left submenu flips to the parent's right", 100, 100, 150, 200,
         MenuAnchor{.has_parent = true, .parent_rect = {60, 80, 220, 300}}, true, {216, 100}},
        {"right to left, kept inside the right edge", 1590, 100, 150, 200,
         MenuAnchor{.has_parent = true, .parent_rect = {1500, 80, 1600, 300}}, true, {1440, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place_menu(c.x, c.y, c.width, c.height, c.anchor, area, c.rtl), c.expected) << c.what;
    }
    // Without a work area there are no edges to keep to, so the point stands as given; right to
    // left still takes off the width, 1500 − 150.
    EXPECT_EQ(place_menu(1500, 900, 150, 200, top, std::nullopt, false), (MenuPoint{1500, 900}));
    EXPECT_EQ(place_menu(1500, 900, 150, 200, top, std::nullopt, true), (MenuPoint{1350, 900}));
}

}  // namespace
}  // namespace harvel::ui::chrome
