// The keyboard's table over an open menu of two levels, without a
// display: stepping over separators with wrap-around, opening and closing
// the submenu, the neighbouring menus, choosing, and access keys.

#include <gtest/gtest.h>

#include "ui/main/menus/menu_keys.h"

namespace harvel::ui::chrome {
namespace {

using host::Key;

// Nested rows are passed in directly, so a submenu can be written in one expression; a row without
// them gets an empty level.
LevelRow row(MenuItemKind kind, std::string label, bool enabled = true, MenuLevel rows = {}) {
    return LevelRow{.kind = kind, .label = std::move(label), .enabled = enabled, .checked = false,
                    .shortcut = std::nullopt, .rows = std::move(rows)};
}
LevelRow action(std::string label, bool enabled = true) { return row(MenuItemKind::action, std::move(label), enabled); }
// The tests count on a default LevelRow being a separator.
LevelRow separator() { return LevelRow{}; }

TEST(NextSelectable, StepsOverSeparatorsWithWrapAround) {
    // Only 1 and 3 can be lit. The separators at both ends make wrapping harder: Down from 3
    // passes 4, wraps to 0, passes that too and stops at 1.
    const MenuLevel level{separator(), action("A"), separator(), action("B"), separator()};
    struct Case {
        std::optional<std::size_t> current;
        int step;
        std::optional<std::size_t> expected;
    };
    // Index 9 lies past the five rows. It must not be used to read the level, and a step of +1
    // then starts from the top and finds 1.
    const Case cases[] = {
        {{}, 1, 1}, {{}, -1, 3},  // nothing lit: the first or the last
        {1, 1, 3},  {3, 1, 1},    // Down from the last wraps to the first
        {1, -1, 3}, {9, 1, 1},    // out of range counts as nothing lit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_selectable(level, c.current, c.step), c.expected)
            << (c.current ? std::to_string(*c.current) : "none") << " by " << c.step;
    }
    // With nothing selectable the search has to end after one round instead of circling, and an
    // empty level must not be indexed or used as a divisor.
    EXPECT_EQ(next_selectable({separator(), separator()}, std::nullopt, 1), std::nullopt);
    EXPECT_EQ(next_selectable({}, std::nullopt, -1), std::nullopt);
}

// 0 "&Open", 1 separator, 2 "&More" (submenu: "&Alpha", disabled "&Beta",
// "&Bravo"), 3 disabled "&Locked" submenu, 4 "&Close", 5 "&Copy".
MenuLevel sample() {
    // Two access keys occur twice on purpose. "C" belongs to the enabled rows 4 and 5, which shows
    // that the first match wins. "B" belongs to a disabled and an enabled row of the submenu,
    // which shows that a disabled match is passed over rather than ending the search.
    return {action("&Open"),
            separator(),
            row(MenuItemKind::submenu, "&More", true, {action("&Alpha"), action("&Beta", false), action("&Bravo")}),
            row(MenuItemKind::submenu, "&Locked", false, {action("&Inner")}),
            action("&Close"),
            action("&Copy")};
}

// A key code without text, the form in which forwarded keys arrive.
MenuKey key(Key k) { return MenuKey{.key = k, .name = {}}; }
// The reverse: text without a known key code, so a match can come only from the character.
MenuKey typed(std::string name) { return MenuKey{.key = Key::Unknown, .name = std::move(name)}; }

// Each case starts from a given state, applies its keys in one call and compares both the state
// left behind and the result. The state matters as much as the result, since the next frame goes
// on from it.
TEST(MenuKeyTable, KeysDriveTheTwoLevels) {
    using S = MenuKeyState;
    struct Case {
        const char* what;
        // The three members are the lit top row, the lit submenu row and the top row whose submenu
        // is open. {2, 0, 2} therefore means "More" is open with "Alpha" lit, and {2, {}, {}} that
        // "More" is lit but closed.
        S start;
        std::vector<MenuKey> keys;
        S state;
        MenuEnd end;
        int direction;
        // The path of the chosen row: {4} is "Close", {2, 0} is "Alpha" inside "More". It stays
        // empty unless the menu ends by a choice.
        std::vector<std::size_t> chosen;
    };
    const std::size_t more = 2;
    // Traced for Down, Down, Right, Enter: nothing lit becomes 0, then 2 past the separator, then
    // {2, 0, 2} with the submenu open, and Enter ends with the path {2, 0}. Disabled rows can be
    // lit but not chosen or opened. Access keys match without regard to case, and while a submenu
    // is open they are looked up there. A choice leaves the submenu open in the state.
    const Case cases[] = {
        {"Down lights the first row", {}, {key(Key::ArrowDown)}, {0, {}, {}}, MenuEnd::open, 0, {}},
        {"Up with nothing lit lights the last", {}, {key(Key::ArrowUp)}, {5, {}, {}}, MenuEnd::open, 0, {}},
        {"Down skips the separator", {0, {}, {}}, {key(Key::ArrowDown)}, {2, {}, {}}, MenuEnd::open, 0, {}},
        {"Down lands on a disabled row", {2, {}, {}}, {key(Key::ArrowDown)}, {3, {}, {}}, MenuEnd::open, 0, {}},
        {"End and Home", {2, {}, {}}, {key(Key::End), key(Key::Home)}, {0, {}, {}}, MenuEnd::open, 0, {}},
        {"Right opens an enabled submenu", {more, {}, {}}, {key(Key::ArrowRight)}, {more, 0, more}, MenuEnd::open,
         0, {}},
        {"Right on a disabled submenu asks for the next menu", {3, {}, {}}, {key(Key::ArrowRight)}, {3, {}, {}},
         MenuEnd::neighbour, 1, {}},
        {"Right inside the submenu asks for the next menu", {more, 0, more}, {key(Key::ArrowRight)},
         {more, 0, more}, MenuEnd::neighbour, 1, {}},
        {"Left in the submenu closes only it", {more, 0, more}, {key(Key::ArrowLeft)}, {more, {}, {}},
         MenuEnd::open, 0, {}},
        {"Left at the top asks for the previous menu", {0, {}, {}}, {key(Key::ArrowLeft)}, {0, {}, {}},
         MenuEnd::neighbour, -1, {}},
        {"Escape in the submenu closes only it", {more, 1, more}, {key(Key::Escape)}, {more, {}, {}}, MenuEnd::open,
         0, {}},
        {"Escape at the top dismisses", {0, {}, {}}, {key(Key::Escape)}, {0, {}, {}}, MenuEnd::dismissed, 0, {}},
        {"Enter chooses the lit row", {4, {}, {}}, {key(Key::Enter)}, {4, {}, {}}, MenuEnd::chosen, 0, {4}},
        {"Space on a submenu opens it", {more, {}, {}}, {key(Key::Space)}, {more, 0, more}, MenuEnd::open, 0, {}},
        {"Down, Right, Enter chooses in the submenu", {},
         {key(Key::ArrowDown), key(Key::ArrowDown), key(Key::ArrowRight), key(Key::Enter)}, {more, 0, more},
         MenuEnd::chosen, 0, {more, 0}},
        {"Enter on a disabled row does nothing", {more, 1, more}, {key(Key::Enter)}, {more, 1, more}, MenuEnd::open,
         0, {}},
        {"Enter with nothing lit does nothing", {}, {key(Key::Enter)}, {}, MenuEnd::open, 0, {}},
        {"the first of two rows with one key is chosen", {}, {typed("C")}, {4, {}, {}}, MenuEnd::chosen, 0, {4}},
        {"an access key on a disabled row is passed over", {}, {typed("l")}, {}, MenuEnd::open, 0, {}},
        {"an access key opens a submenu", {}, {typed("m")}, {more, 0, more}, MenuEnd::open, 0, {}},
        {"in the submenu a disabled row's key is skipped, the next match taken", {more, 0, more}, {typed("b")},
         {more, 2, more}, MenuEnd::chosen, 0, {more, 2}},
        {"a forwarded letter key counts as its character", {}, {key(Key::O)}, {0, {}, {}}, MenuEnd::chosen, 0, {0}},
        {"keys after an ending key are not looked at", {0, {}, {}}, {key(Key::Escape), key(Key::ArrowDown)},
         {0, {}, {}}, MenuEnd::dismissed, 0, {}},
    };
    for (const Case& c : cases) {
        // The keys change the state in place, so the constant table needs a copy.
        MenuKeyState state = c.start;
        const MenuKeyResult result = apply_menu_keys(sample(), state, c.keys);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(result.direction, c.direction) << c.what;
        EXPECT_EQ(result.chosen, c.chosen) << c.what;
    }
}

// Only the arrows' roles change here; the level and its rows are the same as in the other table.
TEST(MenuKeyTable, RightToLeftTradesLeftAndRight) {
    using S = MenuKeyState;
    const std::size_t more = 2;
    struct Case {
        const char* what;
        S start;
        Key key;
        S state;
        MenuEnd end;
        // Counted in reading order, not by side of the screen. From the first title Left gives +1,
        // because the next title lies to the left, and Right gives −1.
        int direction;
    };
    const Case cases[] = {
        {"Left opens the submenu, which opens leftwards", {more, {}, {}}, Key::ArrowLeft, {more, 0, more},
         MenuEnd::open, 0},
        {"Right in the submenu closes only it", {more, 0, more}, Key::ArrowRight, {more, {}, {}}, MenuEnd::open, 0},
        {"Left at the top asks for the next title, left of this one", {0, {}, {}}, Key::ArrowLeft, {0, {}, {}},
         MenuEnd::neighbour, 1},
        {"Right at the top asks for the previous title", {0, {}, {}}, Key::ArrowRight, {0, {}, {}},
         MenuEnd::neighbour, -1},
    };
    for (const Case& c : cases) {
        MenuKeyState state = c.start;
        const MenuKey keys[] = {key(c.key)};
        // The last argument turns on right to left. The table above leaves it out and so covers
        // the default.
        const MenuKeyResult result = apply_menu_keys(sample(), state, keys, true);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(result.direction, c.direction) << c.what;
    }
}

// Home and End have no row to go to either, and Enter must not choose when nothing is lit.
TEST(MenuKeyTable, ALevelOfSeparatorsLightsNothing) {
    const MenuLevel level{separator(), separator()};
    for (Key k : {Key::ArrowDown, Key::ArrowUp, Key::Home, Key::End, Key::Enter}) {
        // A new state for every key, so that one key's effect can't hide in the next one's check.
        MenuKeyState state;
        const MenuKey keys[] = {key(k)};
        EXPECT_EQ(apply_menu_keys(level, state, keys).end, MenuEnd::open);
        EXPECT_EQ(state.lit, std::nullopt);
    }
}

}  // namespace
}  // namespace harvel::ui::chrome
