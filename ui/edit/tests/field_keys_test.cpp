// Typing into a box: characters go in at the caret, Ctrl word keys move
// and delete by ICU's words (and in a password box only to the line's
// ends), typing is one undo step until a pause of a second, redo comes
// back, Ctrl+C copies the selection (never in a password box, which
// shows only bullets), and a paste loses its line breaks.

#include <gtest/gtest.h>

#include "box_fixture.h"
#include "ui/edit/menu/paste_filter.h"

namespace harvel::ui::edit::testing {
namespace {

using Typing = BoxTest;

TEST_F(Typing, WordKeysAndCopyActOnWholeWords) {
    focus_by_tab();
    type(window, U"hello world");
    run();
    ASSERT_EQ(text, "hello world");
    keys(Key::ArrowLeft, ctrl_shift);
    EXPECT_EQ(range_of(id()), (CursorRange{6, 11, false, std::nullopt}));
    ::testing::internal::CaptureStderr();
    window.push(host::CopyEvent{});
    run();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("clipboard (off-screen, not copied): world"),
              std::string::npos);
    keys(Key::End);
    keys(Key::Backspace, ctrl);
    EXPECT_EQ(text, "hello ");
}

TEST_F(Typing, CtrlWordKeysRevealNothingInAPasswordBox) {
    struct Case {
        bool password;
        Key key;
        std::string after;
        std::size_t caret;
    };
    // "one t|wo three": the caret after the 't' of "two".
    const Case cases[] = {
        {false, Key::ArrowLeft, "one two three", 4}, {true, Key::ArrowLeft, "one two three", 0},
        {false, Key::ArrowRight, "one two three", 8}, {true, Key::ArrowRight, "one two three", 13},
        {false, Key::Backspace, "one wo three", 4},  {true, Key::Backspace, "wo three", 0},
        {false, Key::Delete, "one tthree", 5},       {true, Key::Delete, "one t", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password ? "password " : "plain ") + c.after);
        SetUp();  // a fresh store and focus: the box starts anew
        text = "one two three";
        password = c.password;
        focus_by_tab();
        set_range(CursorRange::at(5));
        keys(c.key, ctrl);
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(range_of(id())->caret, c.caret);
    }
}

TEST_F(Typing, APasswordBoxShowsBulletsAndNeverCopies) {
    text = "secret";
    password = true;
    focus_by_tab();
    EXPECT_EQ(painted("secret").size(), 0u);
    EXPECT_EQ(painted("••••••").size(), 1u);
    ::testing::internal::CaptureStderr();
    keys(Key::A, ctrl);
    window.push(host::CopyEvent{});
    window.push(host::CutEvent{});
    run();
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("clipboard"), std::string::npos);
    EXPECT_EQ(text, "secret");
}

TEST_F(Typing, TypingIsOneUndoStepUntilASecondsPause) {
    focus_by_tab();
    type(window, U"ab");
    run();
    type(window, U"cd");
    run();
    window.advance(std::chrono::seconds(2));
    type(window, U"ef");
    run();
    ASSERT_EQ(text, "abcdef");
    keys(Key::Z, ctrl);
    EXPECT_EQ(text, "abcd");
    keys(Key::Z, ctrl);
    EXPECT_EQ(text, "");
    keys(Key::Y, ctrl);
    EXPECT_EQ(text, "abcd");
    keys(Key::Z, ctrl_shift);
    EXPECT_EQ(text, "abcdef");
    // A caret jump ends the step too.
    keys(Key::Home);
    type(window, U"x");
    run();
    keys(Key::Z, ctrl);
    EXPECT_EQ(text, "abcdef");
}

TEST_F(Typing, APasteBecomesOneLine) {
    struct Case {
        std::string pasted, single, multi;
    };
    const Case cases[] = {
        {"a\r\nb\tc\n\n", "a b c", "a\nb\tc\n\n"},
        {"\nfirst\rsecond", " first second", "\nfirst\rsecond"},
        {"plain", "plain", "plain"},
        {"\r\n\r\n", "", "\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(single_line_paste(c.pasted), c.single) << c.pasted;
        EXPECT_EQ(multi_line_paste(c.pasted), c.multi) << c.pasted;
    }
    focus_by_tab();
    window.push(host::PasteEvent{"a\r\nb\tc\n\n"});
    run();
    EXPECT_EQ(text, "a b c");
    keys(Key::Z, ctrl);
    EXPECT_EQ(text, "");
}

TEST_F(Typing, AClickPlacesTheCaretAndADragSelects) {
    text = "abcd";
    run();
    run();
    window.push(move_to(char_middle(1) + 2, row_middle()));
    window.push(button(true));
    run();
    EXPECT_EQ(range_of(id()), CursorRange::at(2));
    window.push(move_to(char_middle(3) + 3, row_middle()));
    run();
    window.push(button(false));
    run();
    EXPECT_EQ(range_of(id()), (CursorRange{4, 2, false, std::nullopt}));
    EXPECT_TRUE(response.focused);

    // A double click takes the word under it.
    text = "hello world";
    run();
    window.advance(std::chrono::seconds(1));
    click(window, char_middle(7), row_middle());
    window.push(button(true));
    window.push(button(false));
    run();
    EXPECT_EQ(range_of(id()), (CursorRange{11, 6, false, std::nullopt}));
}

}  // namespace
}  // namespace harvel::ui::edit::testing
