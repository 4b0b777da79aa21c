// The screen-reader tree of a pass: the test window's three areas with
// their roles, the name the caption beside the box gives it and the
// focused state; nothing while the bridge is inactive.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "window/memory_window.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;

class AccessTreeTest : public MemoryTest {};

TEST_F(AccessTreeTest, TheTestWindowsTreeListsItsAreas) {
    ui::testing::HeadlessWindow window(memory_window_width, memory_window_height, 1.5f);
    engine();
    std::uint64_t key = 0;
    const auto pass = [&] {
        frame(window, [&](WidgetUi& ui) {
            memory_window(ui, {});
            key = ui.window_key();
        });
    };
    pass();
    EXPECT_TRUE(ui_access::last_tree(key).nodes.empty()) << "the bridge is inactive";

    ui_access::set_bridge_active(true);
    window.push(press(Key::Tab));
    pass();
    pass();
    const std::string dump = ui_access::last_tree(key).dump();
    EXPECT_EQ(dump,
              "edit \"Name\" focused [135,45,405,81]\n"
              "push button \"Start\" [435,45,555,81]\n"
              "push button \"Stop\" [570,45,690,81]\n")
        << dump;
}

TEST_F(AccessTreeTest, PropertiesOnlyOnNodesThatExist) {
    ui::testing::HeadlessWindow window(200, 100);
    ui_access::set_bridge_active(true);
    bool set = false, missing = true;
    std::uint64_t key = 0;
    frame(window, [&](WidgetUi& ui) {
        const UiId box = root_id("password");
        ui_access::describe(ui, box, AccessRole::edit, {0, 0, 50, 20});
        set = ui_access::field_letter(ui, box, "P", "Password: ") &&
              ui_access::row_state(ui, box, true, 2, 5) && ui_access::combo_state(ui, box, false);
        missing = ui_access::edit_name(ui, root_id("absent"), "Name");
        key = ui.window_key();
    });
    EXPECT_TRUE(set);
    EXPECT_FALSE(missing);
    EXPECT_EQ(ui_access::last_tree(key).dump(), "edit \"Password\" selected collapsed 2-of-5 [0,0,50,20]\n");
}

}  // namespace
}  // namespace harvel::ui::memory
