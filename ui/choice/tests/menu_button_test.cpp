// The menu button: Alt+Down or F4 opens its menu with the first command
// lit, Down alone and Enter do not open it, Space does, a click while
// open closes it for good, a picked command is reported by its index, and
// an '&' in a command shows as itself.

#include <gtest/gtest.h>

#include <array>

#include "choice_fixture.h"
#include "ui/choice/menu_button/menu_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/state/named_forms.h"

namespace harvel::ui::choice::testing {
namespace {

const std::array<std::string, 4> snooze{"For 30 minutes", "For 1 hour", "Tom & Jerry", "Until Harvel restarts"};

class MenuButton : public ChoiceTest {
protected:
    Rect button{20, 20, 120, 41};
    winui::Command command;
    bool open = false;
    bool enter_left = false;

    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            const winui::Command now = winui::menu_button(ui, button, "Snooze", snooze, "complete-snooze");
            if (now.picked) command = now;
            open = memory::ui_state::get_bool(winui::menu_button_id(ui, "complete-snooze"));
            enter_left = memory::ui_input::enter_pressed(ui.input());
        };
    }
    void focus_button() {
        run();
        keys(Key::Tab);
        run();
    }
};

TEST_F(MenuButton, AltDownAndF4OpenWithTheFirstCommandLit) {
    for (const auto& [key, held] : {std::pair{Key::ArrowDown, alt}, std::pair{Key::F4, Modifiers{}}}) {
        SetUp();
        command = {};
        focus_button();
        keys(key, held);
        ASSERT_TRUE(open);
        keys(Key::Enter);
        EXPECT_FALSE(open);
        EXPECT_EQ(command, (winui::Command{true, 0}));
    }
}

TEST_F(MenuButton, DownAndEnterDoNotOpenItAndSpaceDoes) {
    focus_button();
    keys(Key::ArrowDown);
    EXPECT_FALSE(open);
    keys(Key::Enter);
    EXPECT_FALSE(open);
    EXPECT_TRUE(enter_left) << "Enter stays with the dialog";
    keys(Key::Space);
    EXPECT_TRUE(open);
    EXPECT_FALSE(painted("Tom & Jerry").empty()) << "the ampersand shows as itself";
}

TEST_F(MenuButton, AClickWhileOpenClosesItForGood) {
    run();
    press_on(60, 30);
    ASSERT_TRUE(open);
    press_on(60, 30);
    EXPECT_FALSE(open);
    for (int i = 0; i < 4; ++i) run();
    EXPECT_FALSE(open);
    EXPECT_FALSE(command.picked);
}

}  // namespace
}  // namespace harvel::ui::choice::testing
