// The edit menu over a box: a right-click inside the selection keeps it
// and one outside collapses it (Cut and Copy go grey), a right-click on
// the margin of an unfocused box focuses it and opens the menu at the
// pointer, Undo is grey at first, Copy leaves the caret at the
// selection's end, Paste takes the clipboard reader's text as one line
// (a multi-line field keeps its lines), a password box's menu has Cut and
// Copy grey, and a copied address is logged without its password.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "box_fixture.h"
#include "platform/clipboard/clipboard.h"
#include "ui/edit/menu/copy_menu.h"
#include "ui/edit/menu/edit_menu.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/interaction/focus.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::edit::testing {
namespace {

using host::PointerButton;

class EditMenu : public BoxTest {
protected:
    std::optional<memory::PairValue> menu_at() const {
        return memory::ui_store().get<memory::PairValue>(memory::child_id(id(), "edit-menu"));
    }
    // A row's caption as painted this frame, and whether it is enabled.
    std::optional<bool> row_enabled(std::string_view caption) const {
        const auto rows = painted(caption);
        if (rows.empty()) return std::nullopt;
        return rows.front().colour != theme::active_palette().menu_text_disabled;
    }
    void choose(std::string_view caption) {
        const auto rows = painted(caption);
        ASSERT_FALSE(rows.empty()) << caption;
        click(window, (rows.front().rect.x0 + rows.front().rect.x1) / 2, (rows.front().rect.y0 + rows.front().rect.y1) / 2);
        run();
    }
};

TEST_F(EditMenu, ARightClickKeepsTheSelectionItFallsIn) {
    text = "abcd";
    focus_by_tab();
    set_range({3, 1, false, std::nullopt});  // "bc"
    click(window, char_middle(1), row_middle(), PointerButton::Secondary);
    run();
    run();
    EXPECT_EQ(range_of(id()), (CursorRange{3, 1, false, std::nullopt}));
    ASSERT_TRUE(menu_at());
    EXPECT_EQ(row_enabled("Cut"), true);
    EXPECT_EQ(row_enabled("Copy"), true);
    keys(Key::Escape);
    EXPECT_FALSE(menu_at());

    click(window, char_middle(3) + 2, row_middle(), PointerButton::Secondary);
    run();
    run();
    EXPECT_EQ(range_of(id()), CursorRange::at(4));
    EXPECT_EQ(row_enabled("Cut"), false);
    EXPECT_EQ(row_enabled("Copy"), false);
    EXPECT_EQ(row_enabled("Select all"), true);
}

TEST_F(EditMenu, AnAccessKeyChoosesItsRowAndIsNotTypedIntoTheBox) {
    text = "abcd";
    focus_by_tab();
    set_range(CursorRange::at(2));
    click(window, char_middle(1), row_middle(), PointerButton::Secondary);
    run();
    run();
    ASSERT_TRUE(menu_at());
    // "Select &all": the key press and the character it types.
    window.push(press(Key::A));
    type(window, U"a");
    window.push(release(Key::A));
    run();
    run();
    EXPECT_EQ(text, "abcd");
    EXPECT_FALSE(menu_at());
    const auto range = range_of(id());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->low(), 0u);
    EXPECT_EQ(range->high(), 4u);
}

TEST_F(EditMenu, ARightClickOnTheMarginFocusesAndOpensAtThePointer) {
    text = "abc";
    run();
    run();
    ASSERT_FALSE(response.focused);
    click(window, rect.x0 + 2, rect.y0 + 10, PointerButton::Secondary);
    run();
    run();
    EXPECT_TRUE(response.focused);
    ASSERT_TRUE(menu_at());
    EXPECT_EQ(*menu_at(), (memory::PairValue{rect.x0 + 2, rect.y0 + 10}));
    const auto undo = painted("Undo");
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_GT(undo.front().rect.x0, rect.x0 + 2);
    EXPECT_GT(undo.front().rect.y0, rect.y0 + 10);
    EXPECT_EQ(row_enabled("Undo"), false);
}

TEST_F(EditMenu, CopyLeavesTheCaretAtTheSelectionsEndAndCutCanBeUndone) {
    text = "abcd";
    focus_by_tab();
    set_range({1, 3, false, std::nullopt});  // "bc", made leftwards
    window.push(press(Key::F10, shift));
    run();
    run();
    ASSERT_EQ(menu_at(), (memory::PairValue{rect.x0, rect.y1}));
    ::testing::internal::CaptureStderr();
    choose("Copy");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not copied): bc"), std::string::npos);
    EXPECT_EQ(range_of(id()), (CursorRange{3, 1, false, std::nullopt}));
    EXPECT_FALSE(menu_at());

    click(window, char_middle(1), row_middle(), PointerButton::Secondary);
    run();
    run();
    choose("Cut");
    EXPECT_EQ(text, "ad");
    run();
    click(window, char_middle(0), row_middle(), PointerButton::Secondary);
    run();
    run();
    EXPECT_EQ(row_enabled("Undo"), true);
    choose("Undo");
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(response.focused);
}

TEST_F(EditMenu, PasteTakesTheClipboardReadersTextAsOneLine) {
    set_clipboard("a\r\nb\tc\n\n");
    focus_by_tab();
    click(window, rect.x0 + 50, row_middle(), PointerButton::Secondary);
    run();
    // The reader thread answers in its own time; the menu polls each frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (row_enabled("Paste") != true && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        run();
    }
    ASSERT_EQ(row_enabled("Paste"), true);
    choose("Paste");
    EXPECT_EQ(text, "a b c");
    EXPECT_EQ(range_of(id()), CursorRange::at(5));

    // A multi-line field keeps the lines; only CR LF pairs become LF.
    FieldState state;
    std::string lines = "x";
    state.range = CursorRange::at(1);
    ASSERT_TRUE(apply_edit_action(paste_action, lines, state, true, std::string("a\r\nb\tc\n\n")));
    EXPECT_EQ(lines, "xa\nb\tc\n\n");
    EXPECT_TRUE(state.history.can_undo(TextState{lines, state.range}));
}

TEST_F(EditMenu, APasswordBoxsMenuHasCutAndCopyGrey) {
    text = "secret";
    password = true;
    focus_by_tab();
    click(window, rect.x0 + 2, rect.y0 + 10, PointerButton::Secondary);
    run();
    run();
    ASSERT_EQ(range_of(id()), (CursorRange{6, 0, false, std::nullopt}));
    EXPECT_EQ(row_enabled("Cut"), false);
    EXPECT_EQ(row_enabled("Copy"), false);
    EXPECT_EQ(row_enabled("Delete"), true);
}

TEST_F(EditMenu, ItsNameCarriesTheWholeId) {
    EXPECT_EQ(edit_menu_name(0x0123456789ABCDEFull), "edit-0123456789ABCDEF");
    EXPECT_NE(edit_menu_name(0x1111'0000'0000'ABCDull), edit_menu_name(0x2222'0000'0000'ABCDull));
}

TEST(OffscreenCopyLog, ACopiedAddressIsLoggedWithoutItsPassword) {
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(platform::clipboard::copy_text("see https://ann:secret@example.test/x and ftp://bob:pw@h.test"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("clipboard (off-screen, not copied): see https://ann@example.test/x and ftp://bob@h.test"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_EQ(log.find(":pw@"), std::string::npos);
}

}  // namespace
}  // namespace harvel::ui::edit::testing

namespace harvel::ui::edit::testing {
namespace {

// A read-only text copies all of itself: by Ctrl+C while focused, and by
// the one row of its menu, opened at the pointer by a secondary click.
TEST_F(EditMenu, AReadOnlyTextsMenuCopiesItWhole) {
    const std::string shown = "read only words";
    memory::Response area;
    const auto run_text = [&] {
        frame_of(window, [&](memory::WidgetUi& ui) {
            area = memory::interact(ui, memory::root_id("read-only"), Rect{20, 20, 220, 60}, memory::Sense::click_focus);
            copy_menu(ui, area, shown);
        });
    };
    const std::string line = "not copied): read only words";
    run_text();
    EXPECT_EQ(copy_menu_name(area.id).size(), 5u + 16u);
    click(window, 60, 40);
    run_text();
    run_text();
    ASSERT_TRUE(area.focused);
    ::testing::internal::CaptureStderr();
    window.push(host::CopyEvent{});
    run_text();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(line), std::string::npos);

    click(window, 60, 40, PointerButton::Secondary);
    run_text();
    run_text();
    ASSERT_EQ(painted("Copy").size(), 1u);
    const auto row = painted("Copy").front().rect;
    ::testing::internal::CaptureStderr();
    click(window, (row.x0 + row.x1) / 2, (row.y0 + row.y1) / 2);
    run_text();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(line), std::string::npos);
    run_text();
    EXPECT_TRUE(painted("Copy").empty());
}

}  // namespace
}  // namespace harvel::ui::edit::testing
