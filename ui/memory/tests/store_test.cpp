// The window memory's store: values kept by (id, kind), ids that never
// meet when their parts differ, the compound rules (reopening, openings,
// the popup's showing on an injected clock) and the window-thread rule.

#include <gtest/gtest.h>

#include <thread>

#include "memory_support.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::memory {
namespace {

// The tests use the store that ui_store() hands out, the same call that WidgetUi::store() makes,
// so the rules checked here are those the windows live by.
class Store : public testing::MemoryTest {
protected:
    UiStore& store = ui_store();
};

TEST_F(Store, IdsOfDifferentPartsNeverMeet) {
    // Joined without a separator, "pick" and "a" would read "picka" and meet the root of that
    // name.
    EXPECT_NE(pair_id("pick", "a"), root_id("picka"));
    // Both pairs join to "picka" too, so the place where one part ends has to count in the id.
    EXPECT_NE(pair_id("pick", "a"), pair_id("pic", "ka"));
    EXPECT_NE(child_id(root_id("pick"), "a"), pair_id("pick", "a"));
    // The text "7" and the number 7 are different parts, so a dialog's name can't meet a numeric
    // key that is written the same.
    EXPECT_NE(pair_id("grow", "7"), pair_id("grow", std::uint64_t{7}));
    // Equal parts must give the equal id every time, or a later frame could not find what an
    // earlier one stored.
    EXPECT_EQ(pair_id("dialog-pos", "options"), pair_id("dialog-pos", "options"));
    EXPECT_EQ(child_id(root_id("a"), "b"), child_id(root_id("a"), "b"));
}

TEST_F(Store, AFlagAndANumberUnderOneIdAreTwoValues) {
    const UiId id = root_id("queue-name-focused");
    // Nothing stored reads as an empty result, which callers can tell from a stored value.
    EXPECT_FALSE(store.get<Flag>(id));
    store.put(id, Flag{true});
    store.put(id, Number{2.5f});
    EXPECT_EQ(store.get<Flag>(id), Flag{true});
    EXPECT_EQ(store.get<Number>(id), Number{2.5f});
    // Removal names a kind as well as an id, so the number under the same id has to survive it.
    store.remove<Flag>(id);
    EXPECT_FALSE(store.get<Flag>(id));
    EXPECT_EQ(store.get<Number>(id), Number{2.5f});
    // A position is its own kind, never read back as a pair.
    store.put(id, Position{1, 2});
    EXPECT_FALSE(store.get<PairValue>(id));
}

TEST_F(Store, TakeGetOrCreateAndGetOrInsert) {
    const UiId keys = child_id(popup_state_id("combo-light-00AB"), "window-keys");
    // get_or_create answers with the stored record itself and not a copy: the 3 and the 4 are
    // pushed through two separate calls and still end up in one list.
    store.get_or_create<KeyList>(keys).keys.push_back(3);
    store.get_or_create<KeyList>(keys).keys.push_back(4);
    EXPECT_EQ(store.take<KeyList>(keys), (KeyList{{3, 4}}));
    // The take above moved the list out and left nothing behind, so a second take is empty and
    // get_or_create begins a new list.
    EXPECT_FALSE(store.take<KeyList>(keys));
    EXPECT_TRUE(store.get_or_create<KeyList>(keys).keys.empty());

    const UiId leave = pair_id("leave-since", "file");
    EXPECT_EQ(store.get_or_insert(leave, Time{1.0}), Time{1.0});
    // The first value stays: 2.0 is offered while 1.0 is stored, and 1.0 comes back. A caller can
    // thus offer the current time in every frame and still learn when the wait began.
    EXPECT_EQ(store.get_or_insert(leave, Time{2.0}), Time{1.0});
}

TEST_F(Store, SharedSlotsAreReferencesToOneRecord) {
    struct Pending {
        int count = 0;
    };
    const UiId id = root_id("pending-system-dialogs");
    // A plain get never creates the record; it answers null until get_or_create_shared has run.
    EXPECT_EQ(store.get_shared<Pending>(id), nullptr);
    store.get_or_create_shared<Pending>(id)->count = 2;
    // A second handle to the same record: the 5 written through it is what the next get_shared
    // reads. The null check is an ASSERT because the following line dereferences the handle.
    auto again = store.get_shared<Pending>(id);
    ASSERT_NE(again, nullptr);
    again->count = 5;
    EXPECT_EQ(store.get_shared<Pending>(id)->count, 5);
}

TEST_F(Store, NamedFormsReadTheirOwnKinds) {
    const UiId id = root_id("tree-scroll");
    ui_state::put_bool(id, true);
    ui_state::put_scroll_offset(id, 12.5f);
    EXPECT_TRUE(ui_state::get_bool(id));
    EXPECT_EQ(ui_state::get_scroll_offset(id), 12.5f);
    // The id holds a bool and a scroll offset by now, yet asking for a third kind finds nothing.
    EXPECT_FALSE(ui_state::get_vec2(id));
    EXPECT_FALSE(ui_state::get_bool(root_id("never-written")));
    EXPECT_EQ(ui_state::get_grow("options"), 0);
    // get_grow reads the number under the pair of "grow" and the name, so code that stores a
    // dialog's growth must build the id in this way. Without a stored number the growth is 0.
    store.put(pair_id("grow", "options"), Number{18});
    EXPECT_EQ(ui_state::get_grow("options"), 18);
}

TEST_F(Store, AGapOfTwoFramesReopens) {
    const UiId pass = child_id(dialog_state_id("options"), "window-pass");
    EXPECT_TRUE(note_pass(store, pass, 10));   // nothing stored: opened
    EXPECT_FALSE(note_pass(store, pass, 11));  // consecutive
    EXPECT_TRUE(note_pass(store, pass, 13));   // one frame not drawn
    // The stored frame is 13 here, and 5 - 13 in unsigned numbers would wrap to an enormous gap
    // and report a reopening that never happened.
    EXPECT_FALSE(note_pass(store, pass, 5));   // a later stored frame counts 0
}

TEST_F(Store, OpeningCountsAndDialogResets) {
    const UiId dialog = dialog_state_id("batch");
    // These values are filled in first; without them the empty results at the end would prove
    // nothing about the reset.
    store.put(dialog, Placement{{10, 20}, 1.5f});
    record_dialog_window(store, dialog, Position{10, 20}, WindowHandle{77});
    store.put(child_id(dialog, "focus-sent"), Flag{true});
    note_dialog_opening(store, dialog, 42);
    note_dialog_opening(store, dialog, 42);
    // The count is kept under the number 42 and not under the dialog's id, so the reset done by
    // each opening leaves it alone and two calls make 2.
    EXPECT_EQ(store.get<Counter>(pair_id("dialog-opening", std::uint64_t{42})), Counter{2});
    EXPECT_FALSE(store.get<Placement>(dialog));
    EXPECT_FALSE(store.get<Position>(child_id(dialog, "framed")));
    EXPECT_FALSE(store.get<WindowHandle>(child_id(dialog, "hwnd")));
    EXPECT_FALSE(store.get<Flag>(child_id(dialog, "focus-sent")));
}

// A popup that had the focus closes 0.4 s after losing it, at once when a
// foreign window is in front, never for losing a focus it never had, and
// its first frame is marked so the popup code keeps it open then.
TEST_F(Store, PopupShowRecordOnAnInjectedClock) {
    using Kind = ShowAnswer::Kind;
    const UiId popup = popup_state_id("combo-light-1F2E");
    // After the id come the frame, the clock in seconds, whether the popup has the focus and
    // whether a foreign window is in front.
    ShowAnswer answer = popup_showing(store, popup, 1, 0.0, false, false);
    EXPECT_EQ(answer.kind, Kind::keep);  // never had the focus
    EXPECT_TRUE(answer.first_frame);
    answer = popup_showing(store, popup, 2, 0.1, true, false);
    EXPECT_EQ(answer.kind, Kind::keep);
    EXPECT_FALSE(answer.first_frame);
    // The wait runs from the first call that finds the focus gone, here 0.5, so the full 0.4 s
    // remain. Counted from the last focused call at 0.1, nothing would be left.
    answer = popup_showing(store, popup, 3, 0.5, false, false);
    EXPECT_EQ(answer.kind, Kind::wait);
    EXPECT_NEAR(answer.remaining, 0.4, 1e-9);
    // 0.89 - 0.5 = 0.39 is still short of 0.4, while 0.9 in the next call reaches it exactly and
    // closes: the limit itself belongs to closing.
    answer = popup_showing(store, popup, 4, 0.89, false, false);
    EXPECT_EQ(answer.kind, Kind::wait);
    EXPECT_EQ(popup_showing(store, popup, 5, 0.9, false, false).kind, Kind::close);

    // Focused again: the timer stops.
    EXPECT_EQ(popup_showing(store, popup, 6, 1.0, true, false).kind, Kind::keep);
    // Only 0.1 s after the last focused call, but the foreign window in front skips the wait.
    EXPECT_EQ(popup_showing(store, popup, 7, 1.1, false, true).kind, Kind::close);

    // Not shown in frame 8: frame 9 begins a new showing without the focus.
    answer = popup_showing(store, popup, 9, 2.0, false, true);
    // The same foreign window closed the popup in frame 7. It doesn't now, because the new showing
    // forgets that the earlier one had the focus.
    EXPECT_EQ(answer.kind, Kind::keep);
    EXPECT_TRUE(answer.first_frame);
}

TEST_F(Store, TheMainWindowsRectangleFollowsTheScale) {
    const UiId main = root_id("qrv-main-rect");
    EXPECT_FALSE(store.get<WindowRect>(main)) << "dialogs then place themselves from nothing";
    // The rectangle is stored with the scale it was measured at. Read at scale 1.0 each edge is
    // multiplied by 1.5 / 1.0, so 100 becomes 150 and 350 becomes 525.
    store.put(main, WindowRect{{100, 50, 500, 350}, 1.5f});
    EXPECT_EQ(at_scale(*store.get<WindowRect>(main), 1.0f), (Rectangle{150, 75, 750, 525}));
}

TEST_F(Store, FileDialogsWaitForTheMenusFrameAndTheNext) {
    // With no menu frame on record there is nothing to wait for, even in frame 1.
    EXPECT_TRUE(system_dialogs_may_start(store, 1));
    store.put(root_id("menu-drawn-in-frame"), FrameNumber{7});
    EXPECT_FALSE(system_dialogs_may_start(store, 7));
    // Frame 8 is the one right after the menu's frame 7 and still has to wait; 9 is the first that
    // is free.
    EXPECT_FALSE(system_dialogs_may_start(store, 8));
    EXPECT_TRUE(system_dialogs_may_start(store, 9));
}

TEST_F(Store, KeyboardInUseFollowsTheLastKindOfInput) {
    EXPECT_FALSE(keyboard_in_use(store, 1));
    note_keyboard_use(store, 1, true, false);
    EXPECT_TRUE(keyboard_in_use(store, 1));
    // A pass with neither a navigation key nor a pointer press keeps the last answer.
    note_keyboard_use(store, 1, false, false);
    EXPECT_TRUE(keyboard_in_use(store, 1));
    note_keyboard_use(store, 1, false, true);
    EXPECT_FALSE(keyboard_in_use(store, 1));
    // When both come in one pass the key wins.
    note_keyboard_use(store, 1, true, true);
    EXPECT_TRUE(keyboard_in_use(store, 1));
    // The answer is kept per window: everything above was noted for window 1, so window 2 knows
    // nothing of it.
    EXPECT_FALSE(keyboard_in_use(store, 2));
}

using StoreDeathTest = Store;
// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// gets a second name.
TEST_F(StoreDeathTest, AnotherThreadStopsTheProgram) {
    // In this style the child process starts the test program afresh instead of going on from a
    // bare fork, which matters for a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Written from the test's own thread, so the read below differs from a permitted one only in
    // its thread.
    store.put(root_id("wheel-taken"), FrameNumber{1});
    EXPECT_DEATH(std::thread([] { ui_store().get<FrameNumber>(root_id("wheel-taken")); }).join(),
                 "off the window thread");
}

}  // namespace
}  // namespace harvel::ui::memory
