// A button that comes again in each row: the letter each row's caption
// takes (after the marked one, round to the start, only letters of the
// marked one's script, a joiner or vowel sign skipped, "&&" kept), and Alt
// with each row's letter pressing that row's button alone.

#include <gtest/gtest.h>

#include <array>

#include "memory_support.h"
#include "ui/buttons/push/row_letters.h"

namespace harvel::ui::buttons::winui {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

TEST(RowLetters, EachRowTakesTheFirstLetterNoEarlierControlHolds) {
    struct Case {
        const char* what;
        std::string caption;
        std::vector<std::string> taken;
        std::string marked;
    };
    // The search begins at the marked letter itself. For "past several", a, n, o and t are held,
    // so the mark lands on h. For "round to the start", o, w, n, c, p and y are held, so it wraps
    // to U.
    const std::vector<Case> cases{
        {"the marked letter free", "Use &another program...", {"c"}, "Use &another program..."},
        {"the next one after it", "Use &another program...", {"a"}, "Use a&nother program..."},
        {"past several", "Use &another program...", {"a", "n", "o", "t"}, "Use anot&her program..."},
        {"no mark: from the start", "Show me how", {"s"}, "S&how me how"},
        {"round to the start", "Use Harvel's &own copy", {"o", "w", "n", "c", "p", "y"}, "&Use Harvel's own copy"},
        {"a capital counts as its small letter", "&OK", {"o"}, "O&K"},
        {"a literal & stays doubled", "Save && &close", {"c"}, "Save && c&lose"},
        {"a vowel sign and a space skipped", "&نسخهٔ خود", {"ن", "س", "خ", "ه"}, "نسخهٔ خ&ود"},
        {"no Latin letter in a Persian caption", "استفاده از نسخهٔ &خود Harvel", {"خ", "و", "د"},
         "&استفاده از نسخهٔ خود Harvel"},
    };
    for (const Case& c : cases) {
        // mark_free_letter adds its choice to the list it is given, so each case works on a copy
        // and the size is compared with the untouched original.
        std::vector<std::string> taken = c.taken;
        EXPECT_EQ(mark_free_letter(c.caption, taken), c.marked) << c.what;
        EXPECT_EQ(taken.size(), c.taken.size() + 1) << c.what << ": the letter is held from now on";
    }
    // With no letter free the caption keeps its mark, and the list must not grow by a second o.
    std::vector<std::string> all{"o", "k"};
    EXPECT_EQ(mark_free_letter("&OK", all), "&OK") << "every letter taken: as it was";
    EXPECT_EQ(all.size(), 2u);
}

class RowButtons : public MemoryTest {};

TEST_F(RowButtons, AltAndARowsLetterPressesThatRowsButtonAlone) {
    engine();
    HeadlessWindow window(300, 120);
    std::array<bool, 3> clicked{};
    const auto draw = [&](memory::WidgetUi& ui) {
        // The list starts afresh in each frame with Close's c held, so the rows get the same
        // letters each time: s, h, then o. A list kept between frames would move the marks.
        TakenLetters taken = taken_letters({"&Close"});
        for (std::size_t row = 0; row < clicked.size(); ++row) {
            const float top = 10 + 30 * static_cast<float>(row);
            clicked[row] = row_button(ui, {10, top, 150, top + 21}, "Show me how", ButtonKind::normal, taken).clicked;
        }
    };
    struct Case {
        Key pressed;
        std::array<bool, 3> clicked;
    };
    // W is in the caption too, but three rows use up only s, h and o, so it presses nothing.
    const Case cases[] = {
        {Key::S, {true, false, false}},
        {Key::H, {false, true, false}},
        {Key::O, {false, false, true}},
        {Key::W, {false, false, false}},
    };
    for (const Case& c : cases) {
        // The rows are drawn once before the key is pushed, and the next frame answers it. Each
        // frame overwrites clicked, so the comparison sees the second frame alone.
        frame(window, draw);
        window.push(press(c.pressed, alt));
        frame(window, draw);
        EXPECT_EQ(clicked, c.clicked) << static_cast<int>(c.pressed);
    }
}

}  // namespace
}  // namespace harvel::ui::buttons::winui
