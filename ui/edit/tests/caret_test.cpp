// Carets over shaped text: in mixed-direction text each character has its
// own span and the caret stands at its leading edge, so a caret moves
// logically; in a right-to-left line the arrows are swapped so the caret
// goes the way they point. The caret blinks, asking for frames, only while
// its field has the focus; a long text scrolls to keep the caret in view;
// the editor runs over several rows; a password box tells the screen
// reader its caption only; a disabled box takes neither focus nor menu.

#include <gtest/gtest.h>

#include <chrono>

#include "box_fixture.h"
#include "ui/edit/field/text_editor.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::edit::testing {
namespace {

using Carets = BoxTest;

// Laid out once the fallback chain has found a Persian font.
std::shared_ptr<const text::LaidOutLine> persian_line(text::TextEngine& engine, std::string_view text, bool rtl) {
    const text::Font font = memory::winui::body_font();
    auto line = engine.layout(font, text, rtl);
    if (line->missing.empty()) return line;
    engine.wait_for_fallbacks(std::chrono::seconds(30));
    engine.begin_frame();
    return engine.layout(font, text, rtl);
}

TEST_F(Carets, MixedDirectionTextHasACaretPerCharacterInLogicalOrder) {
    const std::string text = "ab سلام cd";  // a b ' ' س ل ا م ' ' c d
    const auto line = persian_line(engine(), text, false);
    ASSERT_TRUE(line->missing.empty());
    const CaretLayout carets(*line, 10, false);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const CharSpan& span = carets.span(i);
        EXPECT_LT(span.left, span.right);
        EXPECT_EQ(span.rtl, i >= 3 && i <= 6);
        // The leading half of a character puts the caret before it.
        const float leading = span.rtl ? span.right - 0.5f : span.left + 0.5f;
        EXPECT_EQ(carets.hit(leading), i);
        EXPECT_EQ(carets.char_at((span.left + span.right) / 2), i);
    }
    // Latin runs go right, the Persian word left, between them.
    EXPECT_LT(carets.caret_x(0), carets.caret_x(1));
    EXPECT_GT(carets.caret_x(3), carets.caret_x(4));
    EXPECT_GT(carets.caret_x(5), carets.caret_x(6));
    EXPECT_LT(carets.caret_x(8), carets.caret_x(9));
    EXPECT_FLOAT_EQ(carets.caret_x(10), carets.width());
    EXPECT_EQ(carets.hit(-5), 0u);
    EXPECT_EQ(carets.hit(carets.width() + 5), 10u);
}

TEST_F(Carets, InARightToLeftLineTheArrowsGoTheWayTheyPoint) {
    text = "سلام";
    persian_line(engine(), text, true);
    focus_by_tab();
    keys(Key::Home);
    keys(Key::ArrowLeft);
    EXPECT_EQ(range_of(id()), CursorRange::at(1));
    keys(Key::ArrowRight);
    keys(Key::ArrowRight);
    EXPECT_EQ(range_of(id()), CursorRange::at(0));
}

TEST_F(Carets, TheCaretBlinksAndAsksForFramesOnlyWhileFocused) {
    text = "abc";
    run();
    run();
    EXPECT_FALSE(window.context().take_shortest());
    focus_by_tab();
    keys(Key::End);
    const auto carets = [&] {
        std::size_t count = 0;
        for (const auto& item : record)
            if (item.kind == "box" && item.rect.width() == 1 && item.colour == theme::active_palette().text) ++count;
        return count;
    };
    window.context().take_shortest();
    run();  // 0.1 s after the caret moved: shown
    EXPECT_EQ(carets(), 1u);
    const auto asked = window.context().take_shortest();
    ASSERT_TRUE(asked);
    EXPECT_LE(*asked, std::chrono::milliseconds(500));
    window.advance(std::chrono::milliseconds(400));
    run();  // 0.6 s: hidden
    EXPECT_EQ(carets(), 0u);
    window.advance(std::chrono::milliseconds(400));
    run();  // 1.1 s: shown again
    EXPECT_EQ(carets(), 1u);
}

TEST_F(Carets, ALongTextScrollsToKeepTheCaretInView) {
    rect = Rect{20, 20, 80, 41};
    text = "a rather long address that cannot fit";
    focus_by_tab();
    keys(Key::End);
    const auto line = painted(text);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line.front().rect.x1, winui::edit_row(rect, 5).x1 - 1, 1.5f);
    keys(Key::Home);
    EXPECT_NEAR(painted(text).front().rect.x0, winui::edit_row(rect, 5).x0, 1.0f);
}

TEST(TextEditor, RunsOverSeveralRows) {
    EditBuffer buffer{U"ab\ncde\nf", true, [](std::size_t) { return 7.0f; }, 13, 1, {}};
    CursorRange range = CursorRange::at(5);  // after "cd"
    range = apply_key(buffer, range, EditKey::up, false);
    EXPECT_EQ(range.caret, 2u);  // the first row is shorter: its end
    range = apply_key(buffer, CursorRange::at(5), EditKey::down, true);
    EXPECT_EQ(range, (CursorRange{8, 5, false, 14.0f}));
    range = insert_text(buffer, CursorRange::at(2), U"\nx");
    EXPECT_EQ(buffer.text, U"ab\nx\ncde\nf");
    EditBuffer single{U"ab", false, {}, 13, 1, {}};
    insert_text(single, CursorRange::at(1), U"\nx\r");
    EXPECT_EQ(single.text, U"axb");
}

TEST_F(Carets, APasswordBoxTellsTheScreenReaderItsCaptionOnly) {
    memory::ui_access::set_bridge_active(true);
    std::uint64_t key = 0;
    std::string secret = "hunter2";
    std::string plain = "shown";
    frame_of(window, [&](memory::WidgetUi& ui) {
        key = ui.window_key();
        memory::winui::label(ui, 20, 24, "Password:", theme::active_palette().text);
        response = winui::edit_box(ui, Rect{100, 10, 300, 31}, secret, true, false, true);
        winui::edit_box(ui, Rect{100, 50, 300, 71}, plain, true, false, false);
    });
    const auto& tree = memory::ui_access::last_tree(key);
    const auto hidden = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&](const auto& n) { return n.id == response.id; });
    ASSERT_NE(hidden, tree.nodes.end());
    EXPECT_EQ(hidden->name, "Password");
    EXPECT_EQ(hidden->value, std::nullopt);
    const auto open = std::find_if(tree.nodes.begin(), tree.nodes.end(), [](const auto& n) { return n.value == "shown"; });
    EXPECT_NE(open, tree.nodes.end());
}

TEST_F(Carets, ADisabledBoxTakesNeitherFocusNorMenu) {
    text = "abc";
    const auto disabled = [&] {
        frame_of(window, [&](memory::WidgetUi& ui) { response = winui::edit_box(ui, rect, text, false, false, false); });
    };
    disabled();
    click(window, rect.x0 + 2, rect.y0 + 10);
    disabled();
    click(window, rect.x0 + 30, row_middle(), host::PointerButton::Secondary);
    disabled();
    disabled();
    EXPECT_FALSE(response.focused);
    EXPECT_FALSE(memory::ui_store().get<memory::PairValue>(memory::child_id(response.id, "edit-menu")));
    EXPECT_EQ(painted("abc").front().colour, theme::active_palette().text_disabled);
}

}  // namespace
}  // namespace harvel::ui::edit::testing
