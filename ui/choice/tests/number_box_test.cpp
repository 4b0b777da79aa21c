// Number and spin boxes: digits only and no more than the maximum has,
// the error frame while the text is no value in range, the clamped value
// once the focus leaves, steps by key that stay in range, reading texts
// beyond 64 bits, and the spin box's held arrow on the test's clock, with
// its arrows at the start right to left.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "choice_fixture.h"
#include "i18n/ui_locale.h"
#include "ui/choice/number/number_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::testing {
namespace {

// The pure number functions are checked first by direct calls, then the number and spin boxes
// through a headless window. Each fixture's SetUp stores a body that draws the controls over
// strings the fixture owns, and run() draws one frame with it. A test therefore queues input, runs
// a frame and reads the string back, since the controls write their edits there. Keys reach a box
// only once it has the focus, which takes a frame, a Tab and a further frame.
constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

TEST(NumberText, ReadsClampsAndSteps) {
    struct Case {
        std::string_view text;
        std::uint64_t minimum, maximum, parsed;
    };
    // A text that cannot be read gives the minimum, while a readable one is clamped. So "12a"
    // gives 4, not 10, but "99" gives 10. A number past 64 bits counts as unreadable: top itself
    // is kept, and one more falls to the minimum 9 instead of the maximum.
    const Case cases[] = {
        {"", 3, 10, 3},          {"+", 3, 10, 3},       {"-", 3, 10, 3},      {"+7", 0, 10, 7},
        {"007", 0, 100, 7},      {"12a", 4, 10, 4},      {"99", 0, 10, 10},    {"1", 5, 10, 5},
        {"1234567890123456789012345", 2, top, 2},       {"18446744073709551615", 0, top, top},
        {"18446744073709551616", 9, top, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(winui::parse_clamped(c.text, c.minimum, c.maximum), c.parsed) << c.text;

    // Plain 64-bit addition would wrap here: top - 3 plus 10 comes to 6. The step has to stop at
    // the range's end instead, and likewise 5 less 10 must give 0.
    EXPECT_EQ(winui::stepped(top - 3, 10, 0, top), top);
    EXPECT_EQ(winui::stepped(top, -1, 0, top), top - 1);
    EXPECT_EQ(winui::stepped(5, -10, 0, 100), 0u);
    EXPECT_EQ(winui::stepped(95, 10, 0, 100), 100u);
    // The limit counts the maximum's digits and says nothing of the range: 65535 allows five
    // digits, so 99999 can still be typed and is left to valid_number to refuse.
    EXPECT_EQ(winui::digit_limit(9), 1u);
    EXPECT_EQ(winui::digit_limit(65535), 5u);
    EXPECT_EQ(winui::digit_limit(top), 20u);
    EXPECT_TRUE(winui::valid_number("+5", 0, 10));
    // No clamping here: the empty text and 11 are refused, although parse_clamped would turn them
    // into 0 and 10.
    EXPECT_FALSE(winui::valid_number("", 0, 10));
    EXPECT_FALSE(winui::valid_number("11", 0, 10));
}

class NumberBoxes : public ChoiceTest {
protected:
    std::string first;
    std::string second = "2";
    std::uint64_t minimum = 0, maximum = 999;
    // Holds the first box's answer from the latest frame; the second box's answer is dropped.
    winui::EditResponse response;
    const Rect box{20, 20, 120, 41};

    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            response = winui::number_box(ui, box, first, minimum, maximum, true);
            // Gives Tab somewhere to go, so that the first box can lose the focus.
            winui::number_box(ui, {20, 60, 120, 81}, second, 0, 9, true);
        };
    }
    // The return type must stay void, because ASSERT_TRUE returns without a value.
    void focus_first() {
        run();
        keys(Key::Tab);
        run();
        ASSERT_TRUE(response.focused);
    }
    bool error_frame_shown() const {
        const theme::Colour error = theme::active_palette().error;
        // Two boxes are drawn, so the colour alone is not enough; the top left corner ties the
        // frame to the first.
        for (const auto& item : record)
            if (item.colour == error && item.rect.x0 == box.x0 && item.rect.y0 == box.y0) return true;
        return false;
    }
};

TEST_F(NumberBoxes, TypingAndPastingKeepOnlyTheDigitsTheMaximumAllows) {
    struct Case {
        std::u32string typed;
        std::string_view pasted;
        std::string_view left;
    };
    // With 999 as the maximum three digits fit. Other characters go before the cut: "1,500"
    // becomes 1500 and then 150, whereas cutting first would leave 15.
    const Case cases[] = {{U"1234", "", "123"}, {U"", "1,500", "150"}, {U"+5", "", "5"}, {U"4 x-2", "", "42"}};
    for (const Case& c : cases) {
        SetUp();
        first.clear();
        focus_first();
        if (!c.typed.empty()) text(c.typed);
        if (!c.pasted.empty()) {
            window.push(host::PasteEvent{std::string(c.pasted)});
            run();
        }
        EXPECT_EQ(first, c.left) << c.left;
    }
}

TEST_F(NumberBoxes, AnEmptyFieldShowsTheErrorFrameAndSettlesOnTheMinimumWhenLeft) {
    // A minimum other than 0 shows that the emptied field settles on the minimum and not simply on
    // zero.
    minimum = 1;
    maximum = 10;
    first = "5";
    focus_first();
    EXPECT_FALSE(error_frame_shown());
    keys(Key::Backspace);
    ASSERT_EQ(first, "");
    EXPECT_TRUE(error_frame_shown());
    keys(Key::Tab);
    run();
    EXPECT_EQ(first, "1");
    EXPECT_FALSE(response.focused);
    EXPECT_FALSE(error_frame_shown());
}

TEST_F(NumberBoxes, LeadingZerosStayUntilAStepOrTheFocusLeaves) {
    maximum = 100;
    first = "007";
    focus_first();
    run();
    EXPECT_EQ(first, "007");
    EXPECT_FALSE(error_frame_shown());
    // The step works on the value, 7 + 1, and writes it back without the zeros.
    keys(Key::ArrowUp);
    EXPECT_EQ(first, "8");

    first = "007";
    run();
    keys(Key::Tab);
    run();
    EXPECT_EQ(first, "7");
}

TEST_F(NumberBoxes, StepKeysStayInTheRange) {
    struct Case {
        std::string_view start;
        Key key;
        std::string_view after;
    };
    // A step that would overshoot lands on the limit, as 95 does on 100. The empty text counts as
    // the minimum 0, so one step up gives 1.
    const Case cases[] = {{"95", Key::PageUp, "100"}, {"100", Key::ArrowUp, "100"}, {"5", Key::PageDown, "0"},
                          {"5", Key::ArrowDown, "4"}, {"", Key::ArrowUp, "1"}};
    maximum = 100;
    for (const Case& c : cases) {
        SetUp();
        maximum = 100;
        first = std::string(c.start);
        focus_first();
        keys(c.key);
        EXPECT_EQ(first, c.after) << c.start;
        EXPECT_TRUE(response.focused) << "the arrows stay with the box";
    }
}

class SpinBoxes : public ChoiceTest {
protected:
    std::string value = "1";
    const Rect box{20, 20, 120, 41};
    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            widgets::MirrorScope mirror(0, 500);
            winui::spin_box(ui, box, value, 0, 100, true, "spin");
        };
    }
};

TEST_F(SpinBoxes, AHeldArrowStepsAtOnceAfterADelayAndThenAtTheInterval) {
    const winui::SpinParts parts = winui::spin_parts(box, false);
    run();
    // This is the point (110, 25), in the upper half of arrows that reach from y 21 to 40.
    window.push(move_to(parts.arrows.x0 + 9, parts.arrows.y0 + 4));
    run();
    window.push(button(true));
    run(0.01);
    EXPECT_EQ(value, "2");
    run(0.2);
    EXPECT_EQ(value, "2");
    run(0.21);  // 0.41 s after the press
    EXPECT_EQ(value, "3");
    run(0.06);
    EXPECT_EQ(value, "4");
    run(0.3);  // several intervals due, one step per frame
    EXPECT_EQ(value, "5");
    window.push(button(false));
    // Half a second is well past the interval, so an unchanged value shows that the release ended
    // the repeat.
    run(0.5);
    EXPECT_EQ(value, "5");

    // The lower arrow steps down.
    press_on(parts.arrows.x0 + 9, parts.arrows.y1 - 3);
    // press_on holds the button for one 0.1 s frame, shorter than the delay, so exactly one step
    // is due.
    EXPECT_EQ(value, "4");
}

TEST_F(SpinBoxes, RightToLeftTheArrowsSitAtTheStartAndTheDigitsAtTheRight) {
    // The mirrored parts are these reflected within the box, x becoming 20 + 120 - x: the arrows'
    // 101 to 119 turn into 21 to 39. Field and arrows share an edge both ways, at 101 or at 39.
    EXPECT_EQ(winui::spin_parts(box, false).arrows, (Rect{101, 21, 119, 40}));
    EXPECT_EQ(winui::spin_parts(box, false).field, (Rect{20, 20, 101, 41}));
    EXPECT_EQ(winui::spin_parts(box, true).arrows, (Rect{21, 21, 39, 40}));
    EXPECT_EQ(winui::spin_parts(box, true).field, (Rect{39, 20, 120, 41}));

    i18n::set_ui_language("fa");
    value = "42";
    run();
    const auto digits = painted("\u06f4\u06f2");  // the language's digits
    ASSERT_FALSE(digits.empty());
    // 70 is the middle of the box, which spans 20 to 120.
    EXPECT_GT(digits.front().rect.x0, 70) << "the digits start at the right of the field";
    press_on(30, 25);  // the up arrow at the left
    // Only the painted digits follow the language; the string keeps ASCII digits.
    EXPECT_EQ(value, "43");
}

}  // namespace
}  // namespace harvel::ui::choice::testing
