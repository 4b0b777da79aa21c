// One popup's frames without a display, its levels drawn in the owner's
// window as when the host can make no window of its own, on the harness's
// clock: submenus on hover and the safe triangle, choice on release, keys
// (consumed, Ctrl ones left alone), the dismissal rules and the opener's
// dropped click, focus given back on Escape, and the screen reader's copy.

#include <gtest/gtest.h>

#include <chrono>

#include "memory_support.h"
#include "ui/main/menus/menu_mirror.h"
#include "ui/main/menus/menu_window.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/main/menus/safe_triangle.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/state/store_rules.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using Item = MenuItem<int>;

constexpr float menu_x = 10;
constexpr float menu_y = 10;
// Names the popup and, through popup_state_id, its stored state; the helpers below must use the
// same one to see what the popup did.
constexpr std::string_view name = "ctx";

// Rows from the level's top: 0 at 3, the separator at 25, 2 at 34, 3 at
// 56, 4 at 78, 5 at 100, 6 at 122.
std::vector<Item> sample_items() {
    // Commands differ from row indices, so a test that mixed them up would fail: "Close" is row 3
    // with command 3 only by chance, but "Quit" is row 4 with command 4 and "Alpha" is row 0 of
    // its submenu with command 21.
    return {Item::action("&Open (Ctrl-O)", 1),
            Item::separator(),
            Item::submenu("&More", {Item::radio("&Alpha", 21), Item::radio("&Beta", 22, true, true)}),
            Item::action("&Close", 3, true, true),
            Item::action("&Quit", 4),
            Item::action("&Gone", 5, false),
            Item::submenu("&Locked", {Item::action("&Inner", 7)}, false)};
}

std::optional<std::string> shortcut(const int& command) {
    if (command == 1) return "Ctrl+O";
    return std::nullopt;
}

// Runs one popup frame by frame. A test queues input on the window, calls run() and reads the
// outcome of that frame, while the popup's own memory carries over from one run to the next.
class Popup : public MemoryTest {
protected:
    // Held by pointer so that a test can replace it with a new window between cases.
    std::unique_ptr<ui::testing::HeadlessWindow> win = std::make_unique<ui::testing::HeadlessWindow>(800, 600);
    std::vector<Item> items = sample_items();
    MenuOutcome<int> outcome;
    // Taken anew in each frame; pointer places are worked out from it, so a test calls run() once
    // before it moves the pointer.
    widgets::Rect level;  // the top level, window points
    std::uint64_t window_key = 0;
    // Drawn in the same frame ahead of the popup, which is where an opener belongs.
    std::function<void(memory::WidgetUi&)> before;
    // Called after the popup in the same frame, to see which events it left for others.
    std::function<void(memory::WidgetUi&)> after;

    void run() {
        frame(*win, [&](memory::WidgetUi& ui) {
            window_key = ui.window_key();
            if (before) before(ui);
            level = top_level_rect(ui, level_rows(items, ShortcutOf<int>(shortcut)), menu_x, menu_y);
            outcome = popup_menu(ui, name, menu_x, menu_y, items, ShortcutOf<int>(shortcut));
            if (after) after(ui);
        });
    }
    // The middle of a top-level row whose top is `offset` below the level's.
    host::PointerMoved over_row(float offset, float x = 40) { return move_to(level.x0 + x, level.y0 + offset + 11); }
    // Reads the top row whose submenu is open straight from the store, since the outcome stays
    // `open` whether or not a submenu shows.
    std::optional<std::size_t> open_submenu() const {
        const auto stored = memory::ui_store().get<memory::Index>(memory::popup_state_id(name));
        return stored ? std::optional<std::size_t>(stored->value) : std::nullopt;
    }
    // Level 1 is the submenu. Checking the shown windows as well as the stored index proves that
    // it was really drawn.
    bool submenu_shown() const {
        const auto& shown = win->shown_windows();
        return std::find(shown.begin(), shown.end(), menu_window_id(name, 1)) != shown.end();
    }
};

// Worked for the third case: the near edge is x = 200 and the tolerance hypot(80, −10), about
// 80.6. The point (120, 61) gives the edge values 80, 8000 and −80. It lies just outside the
// triangle, and the tolerance takes it in.
TEST(SafeTriangle, CoversThePathToTheSubmenusNearEdge) {
    const widgets::Rect submenu{200, 50, 320, 150};
    const widgets::Point anchor{120, 60};
    struct Case {
        widgets::Point pointer;
        bool inside;
    };
    const Case cases[] = {
        {{160, 80}, true},   // on the way down and right
        {{199, 140}, true},  // near the bottom corner
        {{120, 61}, true},   // hardly moved
        {{120, 160}, false}, // straight down, away from the submenu
        {{60, 80}, false},   // backwards
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_safe_triangle(anchor, submenu, c.pointer), c.inside) << c.pointer.x << "," << c.pointer.y;
    }
    // A submenu on the left: the near edge is its right one.
    EXPECT_TRUE(in_safe_triangle({300, 60}, {100, 50, 220, 150}, {250, 80}));
}

TEST_F(Popup, HoverOpensTheSubmenuAndTheSafeTriangleKeepsItOpenUntilThePointerRests) {
    run();
    // The pointer's last place on "More" becomes the triangle's anchor, so this frame has to come
    // before the diagonal move.
    win->push(over_row(34));
    run();
    EXPECT_EQ(open_submenu(), 2U);
    EXPECT_TRUE(submenu_shown()) << "the submenu shows in the frame the row is hovered";
    // Diagonally across "Close" towards the submenu (its left edge at the
    // level's right − 6, its top 3 above the "More" row).
    win->push(move_to(level.x1 - 30, level.y0 + 62));
    run();
    EXPECT_EQ(open_submenu(), 2U);
    // The harness's clock moves only when told to. 0.2 s lies below submenu_leave_grace, 0.35, and
    // the second step to 0.4 s lies above it.
    win->advance(200ms);
    run();
    EXPECT_EQ(open_submenu(), 2U) << "0.2 s of rest in the triangle";
    win->advance(200ms);
    run();
    EXPECT_EQ(open_submenu(), std::nullopt) << "0.4 s of rest on another row closes it";
    EXPECT_FALSE(submenu_shown());
    EXPECT_EQ(outcome, MenuOutcome<int>::open());
}

TEST_F(Popup, ADisabledSubmenuDoesNotOpenOnHover) {
    run();
    win->push(over_row(122));
    run();
    EXPECT_EQ(open_submenu(), std::nullopt);
    EXPECT_FALSE(submenu_shown());
}

TEST_F(Popup, OpenedAtAnEntryFromTheKeyboard) {
    // The request is stored in a frame without the popup, and the popup's first frame then picks
    // it up by name.
    frame(*win, [](memory::WidgetUi& ui) { open_popup_at_entry(ui, name, 2); });
    run();
    EXPECT_EQ(open_submenu(), 2U);
    EXPECT_TRUE(submenu_shown());
    win->push(press(Key::Enter));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::chosen(21)) << "the submenu's first row was lit";
}

TEST_F(Popup, LeavingTheTriangleClosesTheSubmenuAtOnce) {
    run();
    win->push(over_row(34));
    run();
    // Same x as before and 44 points lower, below the triangle's lower edge. No time passes
    // between the frames, so the close can't come from the grace running out.
    win->push(over_row(78));  // straight down onto "Quit"
    run();
    EXPECT_EQ(open_submenu(), std::nullopt);
}

TEST_F(Popup, ReleasingTheButtonChooses) {
    struct Case {
        const char* what;
        float offset;  // of the top-level row
        MenuOutcome<int> expected;
    };
    const Case cases[] = {
        {"an enabled row", 56, MenuOutcome<int>::chosen(3)},
        {"a disabled row chooses nothing", 100, MenuOutcome<int>::open()},
        {"a separator chooses nothing", 25, MenuOutcome<int>::open()},
    };
    for (const Case& c : cases) {
        // All cases share one test body, so the set-up is repeated by hand and a new window made;
        // otherwise a case would go on from the popup the one before it left.
        SetUp();
        win = std::make_unique<ui::testing::HeadlessWindow>(800, 600);
        // Lets the popup's opening frame pass before there is input, and gives the level's rect
        // that over_row needs.
        run();
        win->push(over_row(c.offset));
        win->push(button(true));
        run();
        win->push(button(false));
        run();
        EXPECT_EQ(outcome, c.expected) << c.what;
    }
}

TEST_F(Popup, ARowOfTheSubmenuIsChosenOnRelease) {
    run();
    win->push(over_row(34));
    run();
    // The submenu's first row: 3 below its top, which is 3 above "More".
    win->push(move_to(level.x1 + 20, level.y0 + 34 + 11));
    run();
    // Press and release arrive in one frame, as with a quick click, and must still choose.
    win->push(button(true));
    win->push(button(false));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::chosen(21));
}

TEST_F(Popup, KeysAreTakenButCtrlKeysAreLeftAlone) {
    // Both start at the opposite of what is expected, so the test fails if the hook never runs.
    bool ctrl_left = false;
    bool tab_left = true;
    after = [&](memory::WidgetUi& ui) {
        // Reset in every frame, so the checks speak of the last frame alone.
        ctrl_left = tab_left = false;
        for (const auto& event : ui.input().events) {
            if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
                ctrl_left = ctrl_left || key->modifiers.ctrl;
                tab_left = tab_left || key->key == Key::Tab;
            }
        }
    };
    run();
    win->push(press(Key::A, ctrl));
    win->push(press(Key::Tab));
    run();
    EXPECT_TRUE(ctrl_left);
    EXPECT_FALSE(tab_left) << "a key the menu does nothing with still reaches no other widget";
    // Four keys in one frame are applied in order: Down lights row 0, Down passes the separator to
    // row 2, Right opens it with "Alpha" lit, and Enter chooses command 21.
    win->push(press(Key::ArrowDown));
    win->push(press(Key::ArrowDown));
    win->push(press(Key::ArrowRight));
    win->push(press(Key::Enter));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::chosen(21));
}

TEST_F(Popup, KeysForwardedFromALevelWindowAreHandledInTheOwner) {
    run();
    // Puts the key in the store under the popup's state id, as a level window does, and no key
    // event reaches the owner. The next frame takes it as the access key of "Quit".
    memory::hand_popup_keys(memory::ui_store(), memory::popup_state_id(name), true,
                            memory::KeyList{{static_cast<std::uint8_t>(Key::Q)}});
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::chosen(4));
}

TEST_F(Popup, DismissalRules) {
    // A press in the first frame (the one that opened the menu) is not a click outside.
    win->push(move_to(700, 500));
    win->push(button(true));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::open());
    // The button must come up first: the dismissal needs a new press, not the one still held from
    // the opening frame.
    win->push(button(false));
    run();
    win->push(button(true));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::dismissed());
    // The opener at the press drops that click; another opener does not.
    bool dropped_elsewhere = true;
    bool dropped_here = false;
    // The order matters. The first opener doesn't contain the press at (700, 500) and must leave
    // it stored, or the second, which does contain it, could no longer drop its click. The button
    // is still down, so the press hasn't expired.
    frame(*win, [&](memory::WidgetUi& ui) {
        dropped_elsewhere = opener_click_dropped(ui, {0, 0, 50, 50}, true);
        dropped_here = opener_click_dropped(ui, {680, 490, 720, 510}, true);
    });
    EXPECT_FALSE(dropped_elsewhere);
    EXPECT_TRUE(dropped_here);
}

TEST_F(Popup, ALostFocusClosesAfterTheGrace) {
    // The popup has to be seen with the focus before losing it can count.
    run();
    run();
    win->set_focused(false);
    // The grace starts in this frame, the first to see the focus gone.
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::open());
    win->advance(300ms);
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::open());
    // By the next frame 0.6 s have passed since the loss, more than the grace. That the menu stays
    // open shows the return of the focus stopped the count.
    win->set_focused(true);
    win->advance(300ms);
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::open()) << "the focus came back in time";
    win->set_focused(false);
    run();
    // The second loss is timed from its own first frame, so 0.41 s is just past the 0.4 s allowed.
    win->advance(410ms);
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::dismissed());
}

TEST_F(Popup, AMenuThatNeverHadTheFocusIsNotClosedByTheFocusRule) {
    win->set_focused(false);
    // The frames lie a second apart, well past the grace, so only the missing earlier focus keeps
    // the menu open.
    for (int i = 0; i < 3; ++i) {
        run();
        win->advance(1s);
    }
    EXPECT_EQ(outcome, MenuOutcome<int>::open());
}

TEST_F(Popup, EscapeGivesTheFocusBackToTheOpener) {
    const memory::UiId opener = memory::root_id("opener-button");
    // Shared by the frames before, during and after the popup, because the opener has to be there
    // in a frame to hold or take the focus.
    auto button_widget = [&](memory::WidgetUi& ui) {
        memory::interact(ui, opener, {600, 20, 680, 40}, memory::Sense::click_focus);
    };
    frame(*win, [&](memory::WidgetUi& ui) {
        button_widget(ui);
        memory::ui_memory::request_focus(ui, opener);
    });
    // From here the opener is drawn in each popup frame, ahead of the popup.
    before = button_widget;
    run();
    ASSERT_EQ(memory::ui_memory::focused_id(), opener);
    run();
    // Takes the focus away by hand. If the opener has it at the end, the popup must have given it
    // back and not merely left it there.
    memory::ui_memory::clear_focus();
    win->push(press(Key::Escape));
    run();
    EXPECT_EQ(outcome, MenuOutcome<int>::dismissed());
    // The opener is drawn once more without the popup before the focus is read, so that a focus
    // asked for at the close can take effect.
    frame(*win, button_widget);
    EXPECT_EQ(memory::ui_memory::focused_id(), opener);
}

TEST_F(Popup, TheScreenReaderCopyFollowsTheKeyboard) {
    memory::ui_access::set_bridge_active(true);
    // The copy is kept while the keyboard drives the popup, so opening it by pointer would leave
    // nothing to read.
    frame(*win, [](memory::WidgetUi& ui) { open_popup_by_keyboard(ui, name); });
    run();
    // Stored per window rather than per popup: the accessibility tree of that window looks here
    // for the item to follow.
    const memory::UiId lit_id = memory::pair_id("menu-lit-item", window_key);
    EXPECT_EQ(memory::ui_store().get<memory::WidgetId>(lit_id), memory::WidgetId{menu_mirror_item_id(name, false, 0)});
    const std::string dump = memory::ui_access::last_tree(window_key).dump();
    const int x0 = static_cast<int>(level.x0) + 6;
    const int x1 = static_cast<int>(level.x1) - 6;
    // Builds a whole line of the dump, with the parent's id and the row's rect, so a find() checks
    // the role, the state, the place and the nesting at once. Rows are 22 high and inset by 6.
    auto line = [&](std::string text, int top, std::string parent = {}) {
        return text + (parent.empty() ? "" : " in " + parent) + " [" + std::to_string(x0) + "," +
               std::to_string(top) + "," + std::to_string(x1) + "," + std::to_string(top + 22) + "]\n";
    };
    // Sixteen hex digits and the closing zero.
    char menu_node[17];
    std::snprintf(menu_node, sizeof menu_node, "%016llx",
                  static_cast<unsigned long long>(menu_mirror_node_id(name, false)));
    const int top = static_cast<int>(level.y0);
    EXPECT_NE(dump.find(line("menu item \"Open\"", top + 3, menu_node)), std::string::npos) << dump;
    EXPECT_NE(dump.find(line("menu item \"More\" collapsed", top + 3 + 22 + 9, menu_node)), std::string::npos)
        << "the second item's row lies past the first and the separator\n" << dump;
    EXPECT_NE(dump.find(line("check menu item \"Close\" selected", top + 56, menu_node)), std::string::npos) << dump;
    EXPECT_NE(dump.find(line("menu item \"Gone\" disabled", top + 100, menu_node)), std::string::npos) << dump;

    // Row 0 is lit already, so one Down passes the separator and reaches "More", and Right opens
    // it with "Alpha" lit.
    win->push(press(Key::ArrowDown));
    win->push(press(Key::ArrowRight));
    run();
    const std::string opened = memory::ui_access::last_tree(window_key).dump();
    EXPECT_NE(opened.find("menu item \"More\" expanded"), std::string::npos) << opened;
    EXPECT_NE(opened.find("radio menu item \"Alpha\" not-selected"), std::string::npos) << opened;
    EXPECT_NE(opened.find("radio menu item \"Beta\" selected"), std::string::npos) << opened;
    EXPECT_EQ(memory::ui_store().get<memory::WidgetId>(lit_id), memory::WidgetId{menu_mirror_item_id(name, true, 0)})
        << "the submenu's lit row is the one a reader follows";
    // The tree has to name the same item as the store, or a reader would stay on "More" while the
    // keys move in the submenu.
    EXPECT_EQ(memory::ui_access::last_tree(window_key).active_descendant, menu_mirror_item_id(name, true, 0));
    // The first Escape closes the submenu and the second the menu, both in one frame. The tree is
    // read one frame later, when the copy must be gone.
    win->push(press(Key::Escape));
    win->push(press(Key::Escape));
    run();
    run();
    EXPECT_EQ(memory::ui_access::last_tree(window_key).dump().find("menu item"), std::string::npos)
        << "the copy goes with the menu";
}

}  // namespace
}  // namespace harvel::ui::chrome
