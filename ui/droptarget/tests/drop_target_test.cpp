// The drop target's frame undrawn: what a frame's clicks and the window's
// place add after the frame's drops, the place kept through a zoom, the
// toolkit's fallback drop reduced to local paths through the handler, and
// the slot the drop thread fills for the window.

#include <gtest/gtest.h>

#include <thread>

#include "ui/droptarget/drop_reader.h"
#include "ui/droptarget/drop_registration.h"
#include "ui/droptarget/drop_state.h"
#include "ui/droptarget/drop_target_window.h"

namespace harvel::ui::droptarget {
namespace {

using app::DropTargetEvent;
using Kind = DropTargetEvent::Kind;
using widgets::Point;

DropTargetEvent dropped(std::string text) { return {.kind = Kind::Dropped, .text = std::move(text), .x = 0, .y = 0}; }

// Runs body_events once per case on a list that already holds two drops, and checks both things it
// changes: the list it appends to and the place it takes by reference.
TEST(DropTargetBody, ClicksAndMovesFollowTheFramesDrops) {
    struct Case {
        const char* what;
        BodyFacts facts;
        std::vector<DropTargetEvent> added;
        Point pos_after;
    };
    const Point at{100, 100};
    // These cases pin the arithmetic. A menu's place is the content's corner plus the click inside
    // it: 400 + 10 and 300 + 12 give (410, 312). The move limit is on the straight distance, not
    // on each axis: 0.3 on both axes is about 0.42 and stays below half a point, while 0.4 on both
    // is about 0.57 and counts, though neither axis alone reaches 0.5.
    const std::vector<Case> cases{
        {"nothing happened", {}, {}, at},
        {"a double-click", {.double_clicked = true, .secondary_click = {}, .inner_corner = {}, .outer_corner = at},
         {{.kind = Kind::DoubleClicked, .text = {}, .x = 0, .y = 0}}, at},
        {"a right-click at (10, 12) with the content at (400, 300)",
         {.double_clicked = false, .secondary_click = Point{10, 12}, .inner_corner = Point{400, 300},
          .outer_corner = {}},
         {{.kind = Kind::ContextMenu, .text = {}, .x = 410, .y = 312}}, at},
        {"a right-click without the content's place",
         {.double_clicked = false, .secondary_click = Point{10, 12}, .inner_corner = {}, .outer_corner = {}}, {}, at},
        {"half a point is no move",
         {.double_clicked = false, .secondary_click = {}, .inner_corner = {}, .outer_corner = Point{100.3F, 100.3F}},
         {}, at},
        {"a move above half a point",
         {.double_clicked = false, .secondary_click = {}, .inner_corner = {}, .outer_corner = Point{100.4F, 100.4F}},
         {{.kind = Kind::Moved, .text = {}, .x = 100.4F, .y = 100.4F}}, Point{100.4F, 100.4F}},
        {"all three in their order",
         {.double_clicked = true, .secondary_click = Point{1, 1}, .inner_corner = Point{0, 0},
          .outer_corner = Point{150, 90}},
         {{.kind = Kind::DoubleClicked, .text = {}, .x = 0, .y = 0},
          {.kind = Kind::ContextMenu, .text = {}, .x = 1, .y = 1},
          {.kind = Kind::Moved, .text = {}, .x = 150, .y = 90}},
         Point{150, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two texts dropped this frame come first.
        std::vector<DropTargetEvent> events{dropped("https://a.example/1"), dropped("https://a.example/2")};
        Point pos = at;
        body_events(c.facts, pos, events);
        std::vector<DropTargetEvent> expected{dropped("https://a.example/1"), dropped("https://a.example/2")};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        // Comparing the whole list shows that the two drops stay in front and that the added
        // events keep their order.
        EXPECT_EQ(events, expected);
        EXPECT_EQ(pos.x, c.pos_after.x);
        EXPECT_EQ(pos.y, c.pos_after.y);
    }
}

TEST(DropTargetBody, AZoomKeepsThePlaceOnTheScreenAndTheWindowsSize) {
    DropTargetState state(Point{301, 451});
    // Rounds to whole points: 301 / 1.5 is 200.67 and becomes 201, 451 / 1.5 is 300.67 and becomes
    // 301. The description below multiplies by the zoom again, so 201 gives 301.5, half a point
    // from where the window stood.
    drop_target_rescale(state, 1 / 1.5);
    EXPECT_EQ(state.pos.x, 201);
    EXPECT_EQ(state.pos.y, 301);
    const host::WindowDescription description = drop_target_description(state, 1.5F);
    EXPECT_EQ(description.title, "Harvel drop target");
    // Has to be an ASSERT: the lines after it dereference both optionals, which must not happen
    // when one is empty.
    ASSERT_TRUE(description.position && description.inner_size);
    EXPECT_DOUBLE_EQ(description.position->x, 301.5);
    EXPECT_DOUBLE_EQ(description.inner_size->width, 84);
    EXPECT_FALSE(description.visible || description.taskbar || description.decorated || description.resizable);
    EXPECT_TRUE(description.floating);
    EXPECT_FALSE(description.popup);  // the window manager stacks it, a click may focus it
}

TEST(DropTargetBody, TheHoverLookIsTheThemesHotFillAndAccent) {
    const Look normal = drop_target_look(false);
    const Look hot = drop_target_look(true);
    EXPECT_NE(normal.fill, hot.fill);
    EXPECT_NE(normal.edge, hot.edge);
}

TEST(FallbackDrop, OnlyLocalPathsReachTheHandlerAsAFileList) {
    DropReader reader;
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> taken;
    };
    // The first case keeps a space, a percent sequence that must stay undecoded, and a byte that
    // is not valid UTF-8. Web addresses and relative paths are left out, so the second case ends
    // with an empty list.
    const std::vector<Case> cases{
        {{"/tmp/a b", "http://127.0.0.1/a b", "/tmp/%41\xff"}, {"/tmp/a b", "/tmp/%41\xff"}},
        {{"relative/path", "https://a.example/"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fallback_drop(reader, c.given), c.taken);
}

TEST(DropSlot, TextsArriveInOrderAndEachChangeWakesTheWindow) {
    std::atomic<int> wakes{0};
    platform::drop::DropSlot slot([&] { ++wakes; });
    std::thread drop_thread([&] {
        slot.set_dragging(true);
        slot.put({"a", "b"});
        // An empty batch wakes nobody, and neither does the repeated hover-off below; the count of
        // 4 depends on both.
        slot.put({});
        slot.put({"c"});
        slot.set_dragging(false);
        slot.set_dragging(false);
    });
    // Joining first makes the wake count final and each put visible to the take below.
    drop_thread.join();
    // The two batches pile up in one list until it is taken; the next take finds nothing left.
    EXPECT_EQ(slot.take(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(slot.take().empty());
    EXPECT_FALSE(slot.dragging());
    EXPECT_EQ(wakes.load(), 4);  // hover on, two puts, hover off
}

}  // namespace
}  // namespace harvel::ui::droptarget
