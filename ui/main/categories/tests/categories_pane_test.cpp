// The categories pane's frames without a display: what clicks, double
// clicks, secondary clicks, Shift+F10 and the close button answer, the
// kept offsets clamped once rows went away, the vertical bar from one row
// more than fits, the reader's tree items, and the cut caption's tip.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/main/categories/categories_pane.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/state/named_forms.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;

constexpr float pane_bottom = 400;
constexpr float pane_right = 206;
constexpr float area_top = 108;  // 90 under the content's top, then the 18-point caption strip

TreeRow row(std::string label, std::uint8_t level, TreeExpander expander, std::string icon) {
    TreeRow made;
    made.label = std::move(label);
    made.level = level;
    made.expander = expander;
    made.icon = row_icon::StaticIcon{std::move(icon)};
    return made;
}

// All Downloads (expanded, two categories), Unfinished, Queues (collapsed).
std::vector<TreeRow> fixture() {
    std::vector<TreeRow> rows{row("All Downloads", 0, TreeExpander::expanded, "folder"),
                              row("Music", 1, TreeExpander::none, "music"),
                              row("Video", 1, TreeExpander::none, "film"),
                              row("Unfinished", 0, TreeExpander::none, "folder_go"),
                              row("Queues", 0, TreeExpander::collapsed, "folder")};
    rows[0].has_count = true;
    rows[0].count = 12;
    rows[0].selected = true;
    return rows;
}

// Rows are 16 points high and are counted from an unscrolled top: row 2 gives 108 + 32 + 8 = 148.
// A kept row offset other than 0 would put another row at that height.
float middle_of(std::size_t i) { return area_top + 16 * static_cast<float>(i) + 8; }

// Each draw runs one whole frame and overwrites event, tip and key, so a test sees the answer of
// the last frame alone. Tests change rows and focused between frames, playing the main window's
// part: nothing here applies an event to the rows.
class TreePane : public MemoryTest {
protected:
    std::vector<TreeRow> rows;
    TreeEvent event;
    std::optional<memory::TipRequest> tip;
    bool focused = false;
    std::uint64_t key = 0;

    void SetUp() override {
        MemoryTest::SetUp();
        rows = fixture();
        engine();
        // The offsets are kept outside the fixture object, so a scroll left by an earlier case
        // would shift the rows that middle_of aims at.
        memory::ui_state::remove_vec2(tree_scroll_id());
    }
    void TearDown() override {
        // An empty catalogue replaces the one the long caption test installs, which would
        // otherwise change the captions of later tests.
        i18n::set_catalogue({});
        MemoryTest::TearDown();
    }
    void draw(ui::testing::HeadlessWindow& window) {
        window.frame([&](host::Ui& host) {
            memory::WidgetUi ui(host, &engine());
            // The key names this window in the access tree and in queued reader requests, so a
            // test can use it only after its first draw.
            key = ui.window_key();
            // The mirrored span is the whole 800-point window, not the pane's width, which is why
            // right-to-left clicks go to 800 − x.
            widgets::MirrorScope mirror(0, 800);
            event = categories_pane(ui, 0, 0, pane_bottom, pane_right, rows, focused);
            ui.finish();
            tip = ui.memory().tip;
        });
    }
    // Move, press and release each get their own frame, and event holds what the release frame
    // answered. An answer given on the press would be overwritten, so the double click case pushes
    // its second press itself and stops there.
    void click(ui::testing::HeadlessWindow& window, float x, float y,
               host::PointerButton which = host::PointerButton::Primary) {
        window.push(move_to(x, y));
        draw(window);
        window.push(button(true, which));
        draw(window);
        window.push(button(false, which));
        draw(window);
    }
};

struct ClickCase {
    const char* what;
    std::size_t row;
    float x;  // left to right; on screen 800 − x right to left
    bool twice;
    TreeEventKind kind;
    bool mirror = false;
};

TEST_F(TreePane, ClicksSelectOrToggle) {
    // The expander zone runs from x 11 to 26 with both ends included, so the cases at 10.5 and
    // 26.5 sit half a point outside it. Rows 0 and 4 have expanders; row 3 has none, so x 18
    // inside the zone still selects.
    const ClickCase cases[] = {
        {"the expander zone's left end toggles", 0, 11, false, TreeEventKind::toggle},
        {"the expander zone's right end toggles", 4, 26, false, TreeEventKind::toggle},
        {"just left of the zone selects", 0, 10.5f, false, TreeEventKind::select},
        {"just right of the zone selects", 4, 26.5f, false, TreeEventKind::select},
        {"the label selects", 4, 60, false, TreeEventKind::select},
        {"the zone of a row without an expander selects", 3, 18, false, TreeEventKind::select},
        {"a double click on an expander row's label toggles", 4, 60, true, TreeEventKind::toggle},
        {"a child's double click adds nothing to its first click", 1, 80, true, TreeEventKind::nothing},
        {"right to left, the zone's left end toggles", 0, 11, false, TreeEventKind::toggle, true},
        {"right to left, just left of the zone selects", 0, 10.5f, false, TreeEventKind::select, true},
        {"right to left, the zone's right end toggles", 4, 26, false, TreeEventKind::toggle, true},
    };
    for (const ClickCase& c : cases) {
        // Every case needs fresh rows and no kept offsets, so the fixture is set up again inside
        // the loop.
        SetUp();
        i18n::set_ui_language(c.mirror ? "fa" : "en");
        ui::testing::HeadlessWindow window(800, 500);
        draw(window);
        // The zone's ends are pointer positions, both included.
        click(window, c.mirror ? 800 - c.x : c.x, middle_of(c.row));
        // The earlier click has already answered select. Row 4 turns the second press into a
        // toggle because it has an expander, while row 1 has none and answers nothing.
        if (c.twice) {
            // The second press is the double click; its release only selects.
            window.advance(100ms);
            window.push(button(true));
            draw(window);
        }
        EXPECT_EQ(event.kind, c.kind) << c.what;
        // With the answer nothing there is no row to compare.
        if (c.kind != TreeEventKind::nothing) {
            EXPECT_EQ(event.row, c.row) << c.what;
        }
    }
}

TEST_F(TreePane, ContextMenusOpenForTheirRow) {
    ui::testing::HeadlessWindow window(800, 500);
    draw(window);
    // Row 2 is not the selected one, so this shows that the row under the pointer wins over the
    // selection.
    click(window, 90, middle_of(2), host::PointerButton::Secondary);
    EXPECT_EQ(event.kind, TreeEventKind::context_menu);
    EXPECT_EQ(event.row, 2u);
    EXPECT_EQ(event.x, 90);
    EXPECT_EQ(event.y, middle_of(2));

    // Below the rows: the selected row's menu at the pointer.
    click(window, 100, 300, host::PointerButton::Secondary);
    EXPECT_EQ(event.kind, TreeEventKind::context_menu);
    // Five rows of 16 points end at 108 + 80 = 188, so y 300 is below them all and the menu falls
    // back to row 0, which the fixture selects.
    EXPECT_EQ(event.row, 0u);
    EXPECT_EQ(event.y, 300);

    // Shift+F10 only while the tree has the focus: under the selected row's
    // hit rectangle, 24 in.
    window.push(press(Key::F10, shift));
    draw(window);
    EXPECT_EQ(event.kind, TreeEventKind::nothing);
    focused = true;
    window.push(press(Key::F10, shift));
    draw(window);
    EXPECT_EQ(event.kind, TreeEventKind::context_menu);
    EXPECT_EQ(event.row, 0u);
    // The pointer still rests at (100, 300), yet the menu opens at (32, 124): the keyboard's menu
    // takes its place from row 0, whose lower edge is 108 + 16.
    EXPECT_EQ(event.x, 8 + 24);
    EXPECT_EQ(event.y, area_top + 16);

    rows.clear();
    draw(window);
    click(window, 100, 300, host::PointerButton::Secondary);
    EXPECT_EQ(event.kind, TreeEventKind::nothing) << "no rows: the blank area has no menu";
}

TEST_F(TreePane, TheCloseButtonAsksToClose) {
    ui::testing::HeadlessWindow window(800, 500);
    draw(window);
    // The point (196, 99) is 10 in from the pane's right edge and halfway down the 18-point
    // caption strip that starts at 90.
    click(window, pane_right - 10, 90 + 9);
    EXPECT_EQ(event.kind, TreeEventKind::close);
}

TEST_F(TreePane, CollapsingClampsTheKeptOffset) {
    // 283 points of view: 17 rows show.
    rows.assign(40, row("Music", 0, TreeExpander::none, "music"));
    // x holds rows and y holds points. 30 is past the last useful top row, 40 − 17 = 23.
    memory::ui_state::put_vec2(tree_scroll_id(), {.x = 30, .y = 0});
    ui::testing::HeadlessWindow window(800, 500);
    draw(window);
    // The clamped offset must be written back to the kept state, not just used for drawing, since
    // the test reads it from there.
    EXPECT_EQ(memory::ui_state::get_vec2(tree_scroll_id())->x, 23);
    rows.resize(20);
    draw(window);
    EXPECT_EQ(memory::ui_state::get_vec2(tree_scroll_id())->x, 3);
    // Ten rows are fewer than the 17 that show, so the limit is 0 and not 10 − 17 = −7.
    rows.resize(10);
    draw(window);
    EXPECT_EQ(memory::ui_state::get_vec2(tree_scroll_id())->x, 0);
}

TEST_F(TreePane, TheWheelScrollsOnlyOverTheTree) {
    rows.assign(40, row("Music", 0, TreeExpander::none, "music"));
    ui::testing::HeadlessWindow window(800, 500);
    // The result is dereferenced unchecked, and SetUp removes the stored value, so a frame has to
    // store the offsets before this is called.
    const auto kept = [] { return memory::ui_state::get_vec2(tree_scroll_id())->x; };
    window.push(move_to(500, 200));
    draw(window);
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = {}});
    draw(window);
    EXPECT_EQ(kept(), 0) << "the pointer is beside the pane";
    window.push(move_to(100, 200));
    draw(window);
    // A negative y scrolls towards later rows, so the kept offset grows; the positive notch below
    // brings it back.
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = {}});
    draw(window);
    const float down = kept();
    EXPECT_GT(down, 0);
    EXPECT_EQ(down, std::round(down)) << "whole rows";
    window.push(host::WheelEvent{.x = 0, .y = 1, .modifiers = {}});
    draw(window);
    EXPECT_EQ(kept(), 0) << "a notch back";
}

TEST_F(TreePane, OneRowMoreThanFitsBringsTheVerticalBar) {
    // The row's edges are read from the reader's tree, so the bridge is switched on before the
    // frames that are measured.
    memory::ui_access::set_bridge_active(true);
    ui::testing::HeadlessWindow window(800, 500);
    const auto right_of_first_row = [&] {
        draw(window);
        auto& tree = const_cast<memory::AccessTree&>(memory::ui_access::last_tree(key));
        const memory::AccessNode* node = tree.find(memory::pair_id("tree-row", 0));
        // −1 stands for a missing row and matches neither expected edge, so a row that was not
        // reported fails the test.
        return node ? node->right : -1;
    };
    // 17 rows take 272 of the 283 points in view; an 18th makes 288 and no longer fits.
    rows.assign(17, row("Music", 0, TreeExpander::none, "music"));
    EXPECT_EQ(right_of_first_row(), pane_right - 3) << "exactly enough rows: no bar";
    rows.push_back(rows.back());
    EXPECT_EQ(right_of_first_row(), pane_right - 3 - 17) << "one more: the bar takes 17 points";
}

TEST_F(TreePane, TheReaderSeesTreeItems) {
    memory::ui_access::set_bridge_active(true);
    ui::testing::HeadlessWindow window(800, 500);
    draw(window);
    draw(window);
    auto& tree = const_cast<memory::AccessTree&>(memory::ui_access::last_tree(key));
    const memory::AccessNode* all = tree.find(memory::pair_id("tree-row", 0));
    const memory::AccessNode* music = tree.find(memory::pair_id("tree-row", 1));
    const memory::AccessNode* queues = tree.find(memory::pair_id("tree-row", 4));
    ASSERT_TRUE(all && music && queues);
    EXPECT_EQ(all->role, memory::AccessRole::tree_item);
    EXPECT_EQ(all->name, "All Downloads (12)");
    EXPECT_EQ(all->selected, memory::Selected::on);
    // The reader counts levels from 1 while TreeRow counts from 0, so Music at level 1 is reported
    // as 2.
    EXPECT_EQ(all->level, 1u);
    EXPECT_EQ(all->expanded, true);
    EXPECT_EQ(music->level, 2u);
    EXPECT_FALSE(music->expanded);
    EXPECT_EQ(queues->expanded, false);
    const memory::AccessNode* blank = tree.find(memory::root_id("tree-blank"));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->role, memory::AccessRole::tree_view);
    EXPECT_EQ(blank->name, "Categories");

    // The request waits until the next draw, which answers it with the same toggle event a click
    // on the expander gives.
    memory::ui_access::queue_request(key, {.id = memory::pair_id("tree-row", 4),
                                           .action = memory::AccessAction::expand, .text = std::nullopt});
    draw(window);
    EXPECT_EQ(event.kind, TreeEventKind::toggle);
    EXPECT_EQ(event.row, 4u);
    // The toggle was only reported. rows[4] still says collapsed, so this request has nothing to
    // do.
    memory::ui_access::queue_request(key, {.id = memory::pair_id("tree-row", 4),
                                           .action = memory::AccessAction::collapse, .text = std::nullopt});
    draw(window);
    EXPECT_EQ(event.kind, TreeEventKind::nothing) << "a collapsed row does not collapse";
}

TEST_F(TreePane, ALongCaptionIsCutAndShowsItsWholeText) {
    const std::string whole = "Categories of every download, finished or not, and the queues";
    // The text is captured by copy because the catalogue stays installed until TearDown, after
    // this test's local string is gone. Only "Categories" is replaced.
    i18n::set_catalogue([whole](std::string_view english) -> std::optional<std::string> {
        if (english == "Categories") return whole;
        return std::nullopt;
    });
    ui::testing::HeadlessWindow window(800, 500);
    draw(window);
    window.push(move_to(20, 90 + 9));
    draw(window);
    // The pointer has rested on the caption for 600 ms by the next frame, and that frame's tip is
    // the one checked.
    window.advance(600ms);
    draw(window);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, whole);
}

}  // namespace
}  // namespace harvel::ui::chrome
