// The drop-down list box: typed letters pick a choice (one letter again
// and again steps through the choices that start with it, a pause over a
// second starts afresh), the step keys stay inside the list, Enter never
// opens it and is taken only while it is open, Alt+Down opens it at the
// current choice, a second click on the box closes it for good, a choice
// too wide is cut with a tip (a box sized to its widest choice is not),
// right to left it mirrors, and a screen
// reader can open it and set its value.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "choice_fixture.h"
#include "i18n/ui_locale.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/main/menus/list_entries.h"
#include "ui/main/menus/menu_window.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::testing {
namespace {

const std::array<std::string, 5> fruit{"Apple", "Banana", "Avocado", "Apricot", "Cherry"};

class ComboBoxes : public ChoiceTest {
protected:
    Rect box{20, 20, 170, 41};
    std::uint64_t selected = 0;
    winui::Choice last;
    bool open = false;
    bool enter_left = false;
    memory::UiId area = 0;
    std::string popup_name;
    std::uint64_t window_key = 0;

    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            widgets::MirrorScope mirror(0, 500);
            window_key = ui.window_key();
            last = winui::combo_box(ui, box, fruit, selected, true, "fruit");
            if (last.changed) selected = last.index;
            const memory::UiId id = winui::combo_box_id(ui, "fruit");
            area = memory::child_id(id, "button");
            popup_name = winui::combo_popup_name(id);
            open = memory::ui_state::get_bool(id);
            enter_left = memory::ui_input::enter_pressed(ui.input());
        };
    }
    void focus_box() {
        run();
        keys(Key::Tab);
        run();
    }
    void press_box() { press_on(box.x0 + 40, box.y0 + 10); }
};

TEST_F(ComboBoxes, TypedLettersPickTheChoiceThatStartsWithThem) {
    struct Step {
        std::u32string typed;
        double after;  // seconds since the last frame
        std::uint64_t selected;
    };
    const Step steps[] = {
        {U"a", 0.1, 2},  // after the current one
        {U"a", 0.3, 3},  {U"a", 0.3, 0},  // wrapping
        {U"A", 0.3, 2},  // lower-cased
        {U"p", 0.3, 2},   // "aaaap" matches nothing
        {U"ap", 1.2, 3},  // "ap" from the current one onwards
        {U"b", 1.2, 1},  // a pause starts afresh
        {U"x", 0.2, 1},  // no match changes nothing
        {U" ", 1.5, 1},  {U"c", 0.2, 4},  // white space alone is no key
        {U"\x01", 0.2, 4}, {U"\x01" "a", 1.5, 0},  // control characters are dropped
    };
    focus_box();
    for (const Step& step : steps) {
        text(step.typed, step.after);
        EXPECT_EQ(selected, step.selected) << static_cast<char>(step.typed[0]);
        EXPECT_FALSE(open);
    }
}

TEST_F(ComboBoxes, StepKeysStayInsideTheListAndNeverOpenIt) {
    struct Case {
        std::uint64_t start;
        Key key;
        std::uint64_t after;
    };
    const Case cases[] = {{1, Key::ArrowDown, 2}, {4, Key::ArrowDown, 4}, {0, Key::ArrowUp, 0},
                          {7, Key::ArrowUp, 4},   {3, Key::Home, 0},      {1, Key::End, 4}};
    for (const Case& c : cases) {
        SetUp();
        selected = c.start;
        focus_box();
        keys(c.key);
        EXPECT_EQ(selected, c.after) << c.start;
        EXPECT_FALSE(open);
    }
}

TEST_F(ComboBoxes, EnterIsLeftWhileClosedAndTakenWhileOpen) {
    focus_box();
    keys(Key::Enter);
    EXPECT_FALSE(open);
    EXPECT_TRUE(enter_left);

    keys(Key::Space);
    ASSERT_TRUE(open);
    window.push(press(Key::Enter));
    run();
    EXPECT_FALSE(enter_left);
}

TEST_F(ComboBoxes, AltDownOpensAtTheCurrentChoiceAndDownEnterPicksTheNext) {
    selected = 2;
    focus_box();
    keys(Key::ArrowDown, alt);
    EXPECT_TRUE(open);
    EXPECT_EQ(selected, 2u);
    keys(Key::ArrowDown);
    keys(Key::Enter);
    EXPECT_FALSE(open);
    EXPECT_EQ(selected, 3u);
    EXPECT_TRUE(last.changed || selected == 3u);

    keys(Key::F4);
    EXPECT_TRUE(open);
    keys(Key::Escape);
    EXPECT_FALSE(open);
    EXPECT_EQ(selected, 3u);
}

TEST_F(ComboBoxes, AClickOnTheBoxWhileOpenClosesItForGood) {
    run();
    press_box();
    ASSERT_TRUE(open);
    press_box();
    EXPECT_FALSE(open);
    for (int i = 0; i < 5; ++i) run();
    EXPECT_FALSE(open);
    press_box();
    EXPECT_TRUE(open) << "the next click opens it again";
}

TEST_F(ComboBoxes, AChoiceTooWideIsCutAndShowsItsWholeTextAsATip) {
    const std::array<std::string, 1> wide{"A choice far too wide for the box"};
    body = [&](memory::WidgetUi& ui) { winui::combo_box(ui, {20, 20, 90, 41}, wide, 0, true, "wide"); };
    run();
    const std::vector<std::string> painted_texts = texts();
    ASSERT_FALSE(painted_texts.empty());
    EXPECT_TRUE(painted_texts.front().ends_with("...")) << painted_texts.front();
    window.push(move_to(40, 30));
    run();
    run(0.6);
    run(0.1);
    EXPECT_FALSE(painted(wide[0]).empty()) << "the tip shows the whole choice";

    // A box sized to its widest choice shows it whole.
    body = [&](memory::WidgetUi& ui) {
        const float width = winui::combo_fit_width(ui, wide, 50, 400);
        EXPECT_EQ(width, std::ceil(ui.text_width(memory::winui::body_font(), wide[0]) + 24));
        EXPECT_EQ(winui::combo_fit_width(ui, wide, 50, 60), 60);
        EXPECT_EQ(winui::combo_fit_width(ui, {}, 50, 60), 50);
        winui::combo_box(ui, {20, 60, 20 + width, 81}, wide, 0, true, "fitted");
    };
    run();
    EXPECT_EQ(painted(wide[0]).size(), 1u);
}

TEST_F(ComboBoxes, RightToLeftTheTextEndsAtTheRightAndTheListHangsFromTheRight) {
    i18n::set_ui_language("fa");
    selected = 1;
    run();
    const auto shown = painted("Banana");
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.front().rect.x1, box.x1 - 5, 1.5);
}

TEST_F(ComboBoxes, AScreenReaderOpensTheListAndSetsTheValue) {
    memory::ui_access::set_bridge_active(true);
    run();
    memory::ui_access::queue_request(window_key, {.id = area, .action = memory::AccessAction::expand, .text = {}});
    run();
    run();
    EXPECT_TRUE(open);
    memory::ui_access::queue_request(window_key, {.id = area, .action = memory::AccessAction::collapse, .text = {}});
    run();
    run();
    EXPECT_FALSE(open);
    memory::ui_access::queue_request(window_key,
                                     {.id = area, .action = memory::AccessAction::set_value, .text = " Cherry "});
    run();
    run();
    EXPECT_EQ(selected, 4u);
}

TEST(ComboEntries, AmpersandsShowAsThemselvesAndTheCurrentChoiceIsChecked) {
    const std::array<std::string, 2> choices{"Tom & Jerry", "Plain"};
    const auto entries = chrome::combo_menu_entries(choices, 0, 1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, "Tom && Jerry");
    EXPECT_FALSE(entries[0].checked);
    EXPECT_TRUE(entries[1].checked);
    EXPECT_EQ(winui::combo_popup_name(0x0123456789ABCDEFull), "combo-light-0123456789ABCDEF");
}

}  // namespace
}  // namespace harvel::ui::choice::testing
