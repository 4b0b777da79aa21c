// The editable combo box put together as a dialog does: Alt+Down in the
// field drops the earlier entries, the keys pick one into the field, Up
// and Down in the closed field step through them, only
// the first 20 entries are offered, an empty history offers a row that
// cannot be chosen, and a click on the arrow while the list is open
// closes it without opening it again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choice_fixture.h"
#include "ui/choice/combo/editable_combo.h"
#include "ui/memory/interaction/focus.h"

namespace harvel::ui::choice::testing {
namespace {

class EditableCombo : public ChoiceTest {
protected:
    Rect box{20, 20, 320, 41};
    std::string field;
    std::vector<std::string> history;
    bool open = false;
    winui::Picked picked;

    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) {
            const std::string before = field;
            winui::history_combo(ui, box, field, history, {"add-url", "add-url-history", "No addresses yet"}, open);
            if (field != before) picked = {true, 0};
        };
    }
    void focus_field() {
        run();
        keys(Key::Tab);
        run();
    }
};

TEST_F(EditableCombo, AltDownDropsTheHistoryAndTheKeysPickAnEntry) {
    history = {"https://example.org/a.iso", "https://example.org/b.iso"};
    focus_field();
    keys(Key::ArrowDown, alt);
    ASSERT_TRUE(open);
    keys(Key::ArrowDown);
    keys(Key::ArrowDown);
    keys(Key::Enter);
    EXPECT_FALSE(open);
    EXPECT_TRUE(picked.chosen);
    EXPECT_EQ(field, history[1]);
}

TEST_F(EditableCombo, UpAndDownInTheClosedFieldStepThroughTheEntries) {
    history = {"first", "second"};
    focus_field();
    const std::pair<Key, std::string_view> steps[] = {
        {Key::ArrowDown, "first"}, {Key::ArrowDown, "second"}, {Key::ArrowDown, "second"}, {Key::ArrowUp, "first"}};
    for (const auto& [key, text] : steps) {
        keys(key);
        EXPECT_EQ(field, text);
        EXPECT_FALSE(open);
    }
}

TEST_F(EditableCombo, OnlyTheFirstTwentyEntriesAreOffered) {
    for (int i = 0; i < 25; ++i) history.push_back("entry " + std::to_string(i));
    focus_field();
    keys(Key::F4);
    ASSERT_TRUE(open);
    keys(Key::ArrowDown);
    keys(Key::End);
    keys(Key::Enter);
    EXPECT_EQ(field, "entry 19");
}

TEST_F(EditableCombo, AnEmptyHistoryOffersARowThatCannotBeChosen) {
    focus_field();
    keys(Key::F4);
    ASSERT_TRUE(open);
    EXPECT_FALSE(painted("No addresses yet").empty());
    keys(Key::ArrowDown);
    keys(Key::Enter);
    EXPECT_FALSE(picked.chosen);
    EXPECT_EQ(field, "");
}

TEST_F(EditableCombo, ClickingTheArrowWhileOpenClosesTheListForGood) {
    history = {"one"};
    run();
    const float x = box.x1 - 10, y = box.y0 + 10;
    press_on(x, y);
    ASSERT_TRUE(open);
    press_on(x, y);
    EXPECT_FALSE(open);
    for (int i = 0; i < 4; ++i) run();
    EXPECT_FALSE(open);
}

}  // namespace
}  // namespace harvel::ui::choice::testing
